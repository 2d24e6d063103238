#!/bin/sh
# Writes the seeds of the usage reporter's fuzzers, made with coreutils base64 and the OpenSSL command:
# Base64 texts into the folder $1, and buffers for DecryptBuffer (16 key bytes, then the cipher text) into $2;
# $3 is the OpenSSL command.
set -eu
texts=$1
buffers=$2
openssl=$3
mkdir -p "$texts" "$buffers"

# Valid texts of 0 to 4 bytes (every fill) and of all 256 byte values, then texts the decoder must cut short:
# a tail without fill, a lone character, "=" and a foreign character inside, a line break (as base64 wraps
# at 76), and the URL-safe alphabet.
printf '' >"$texts/empty.txt"
for plain in A AB ABC ABCD; do printf '%s' "$plain" | base64 -w0 >"$texts/plain-$plain.txt"; done
all=$(mktemp)
trap 'rm -f "$all"' EXIT
i=0
while [ $i -lt 256 ]; do printf "\\$(printf %03o $i)"; i=$((i + 1)); done >"$all"
base64 -w0 "$all" >"$texts/all-bytes.txt"
printf 'QUI' >"$texts/tail-without-fill.txt"
printf 'Q' >"$texts/lone-character.txt"
printf 'QQ==QUJD' >"$texts/fill-inside.txt"
printf 'QUJD*QUJD' >"$texts/foreign-character.txt"
base64 "$all" >"$texts/line-breaks.txt"
base64 -w0 "$all" | tr '+/' '-_' >"$texts/url-safe-alphabet.txt"

# The key, then AES-128-ECB with PKCS#7 padding of valid texts (empty, one byte short of a block, a whole
# block, a report); then cipher texts that must be refused: a length that is no multiple of 16, and blocks
# enciphered without padding whose last byte is no valid PKCS#7 padding (0, 17, or 2 after a 3).
key='usage report key'
hexkey=$(printf '%s' "$key" | od -An -tx1 | tr -d ' \n')
seed() {
  name=$1
  shift
  { printf '%s' "$key"; "$openssl" enc -aes-128-ecb -K "$hexkey" "$@"; } >"$buffers/$name.bin"
}
printf '' | seed empty
printf 'fifteen bytes..' | seed block-less-one
printf 'sixteen bytes...' | seed whole-block
printf '{\n   "AppId" : 16,\n   "TypeId" : 1,\n   "Version" : "1.0.0"\n}\n' | seed report
printf '%s' "$key" >"$buffers/key-only.bin"
{ printf '%s' "$key"; printf 'fifteen bytes..'; } >"$buffers/partial-block.bin"
printf 'fifteen bytes..\000' | seed padding-zero -nopad
printf 'fifteen bytes..\021' | seed padding-seventeen -nopad
printf 'fourteen bytes\003\002' | seed padding-mismatch -nopad
