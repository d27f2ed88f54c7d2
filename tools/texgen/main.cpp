// arbolith-texgen OUTPUT_FOLDER
// Paints the eight bark and leaf bitmaps the demo's tree species use and
// writes them into OUTPUT_FOLDER. The output is the same on every run.
#include <cstdio>
#include <string>

#include "BarkPainters.h"
#include "BmpWriter.h"
#include "LeafPainters.h"

namespace {

constexpr int kBarkSize = 256;  // 24-bit rows of 768 bytes
constexpr int kLeafSize = 128;  // 32-bit rows of 512 bytes

struct Job {
    const char* fileName;
    texgen::Image (*paint)(int size);
    int size;
    int bitsPerPixel;
};

const Job kJobs[] = {
    {"BarkOak.bmp", texgen::PaintOakBark, kBarkSize, 24},
    {"BarkBirch.bmp", texgen::PaintBirchBark, kBarkSize, 24},
    {"BarkBeech.bmp", texgen::PaintBeechBark, kBarkSize, 24},
    {"BarkSpruce.bmp", texgen::PaintSpruceBark, kBarkSize, 24},
    {"LeafOak.bmp", texgen::PaintOakLeaf, kLeafSize, 32},
    {"LeafBirch.bmp", texgen::PaintBirchLeaf, kLeafSize, 32},
    {"LeafBeech.bmp", texgen::PaintBeechLeaf, kLeafSize, 32},
    {"LeafSpruce.bmp", texgen::PaintSpruceLeaf, kLeafSize, 32},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    for (const Job& job : kJobs) {
        const std::string path = folder + "/" + job.fileName;
        const texgen::Image image = job.paint(job.size);
        if (!texgen::WriteFile(path, texgen::EncodeBmp(image, job.bitsPerPixel))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
