#!/usr/bin/env python3
"""A recording HTTP server on 127.0.0.1 for the usage tests.

Prints its port on the first line of standard output, then one JSON line per request it receives (method,
path, headers in order, body as hex) before it answers. Replies are given as --reply STATUS:HEXBODY, used in
order, the last one repeated. Stops by itself after --lifetime seconds or when its standard input closes.
"""
import argparse
import json
import sys
import threading
from http.server import BaseHTTPRequestHandler, HTTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reply", action="append", default=[])
    parser.add_argument("--lifetime", type=float, default=60.0)
    args = parser.parse_args()
    replies = [(int(s), bytes.fromhex(h)) for s, h in (r.split(":", 1) for r in args.reply)] or [(200, b"1")]
    count = [0]

    class Handler(BaseHTTPRequestHandler):
        def handle_any(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else b""
            record = {"method": self.command, "path": self.path,
                      "headers": [[k, v] for k, v in self.headers.items()], "body": body.hex()}
            sys.stdout.write(json.dumps(record) + "\n")
            sys.stdout.flush()
            status, reply = replies[min(count[0], len(replies) - 1)]
            count[0] += 1
            self.send_response(status)
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

        do_GET = do_POST = do_PUT = handle_any

        def log_message(self, *unused):
            pass

    server = HTTPServer(("127.0.0.1", 0), Handler)
    sys.stdout.write("%d\n" % server.server_address[1])
    sys.stdout.flush()

    def stop_when_stdin_closes():
        sys.stdin.read()
        server.shutdown()

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    timer = threading.Timer(args.lifetime, server.shutdown)
    timer.daemon = True
    timer.start()
    server.serve_forever(poll_interval=0.05)


if __name__ == "__main__":
    main()
