// Converts one HEIC file with OrmiloJpg, as the application does, for timing from the command line:
//   ormilo_jpg_bench INPUT OUTPUT [QUALITY]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "heif/heif_convert.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: ormilo_jpg_bench INPUT OUTPUT [QUALITY]\n");
        return 2;
    }
    std::vector<std::string> written;
    const int quality = argc > 3 ? std::atoi(argv[3]) : 90;
    return OrmiloJpg(argv[1], argv[2], written, quality, false) ? 0 : 1;
}
