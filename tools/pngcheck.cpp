// pngcheck: checks a screenshot for real content, so the smoke tests can be written as data.
//   pngcheck FILE --not-flat
//   pngcheck FILE --region x,y,w,h --has-colour r,g,b[,tolerance]
//   pngcheck FILE --mirrored x,y,w,h r,g,b r,g,b[,tolerance]
// --mirrored: the first colour lies left of the second in the picture outside the rect and
// right of it inside the rect (a mirror view showing the same scene flipped).
// Several checks may follow one FILE; exit 0 when all pass, 1 when one fails, 2 on bad use.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

// Loads one picture as RGB and runs the checks named on the command line, in order, against it.
// main decodes the file into an Image, then each option parses its own values into Rect and Colour
// and calls a check that prints its measurements and returns pass or fail. Results are combined,
// so a failed check does not stop later ones, while a malformed option ends the run at once. Pixel
// loops index without bounds tests and rely on parseRect having kept the rectangles inside the
// image.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;  // RGB
    const unsigned char* at(int x, int y) const { return &px[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    // The right and bottom edges are exclusive: x 10 with w 5 covers columns 10 to 14.
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct Colour {
    int r = 0, g = 0, b = 0, tol = 40;
    // Each channel must be within tol by itself: with red 200 and tol 40, a red of 160 matches and
    // 159 does not.
    bool matches(const unsigned char* p) const {
        return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
    }
};

// One bad item, such as the gap in "10,,5" or the letter in "12a", empties the whole result, which
// callers then reject by its size.
std::vector<int> numbers(const std::string& s) {
    std::vector<int> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ',')) {
        char* end = nullptr;
        long v = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0') return {};
        out.push_back(int(v));
    }
    return out;
}

bool parseRect(const std::string& s, const Image& img, Rect& r) {
    auto n = numbers(s);
    if (n.size() != 4 || n[2] <= 0 || n[3] <= 0) return false;
    r = {n[0], n[1], n[2], n[3]};
    // Touching the right or bottom edge is allowed, since those edges are exclusive.
    if (r.x < 0 || r.y < 0 || r.x + r.w > img.w || r.y + r.h > img.h) {
        std::fprintf(stderr, "pngcheck: rect %s lies outside the %dx%d image\n", s.c_str(), img.w, img.h);
        return false;
    }
    return true;
}

bool parseColour(const std::string& s, Colour& c) {
    auto n = numbers(s);
    if (n.size() != 3 && n.size() != 4) return false;
    c = {n[0], n[1], n[2], n.size() == 4 ? n[3] : 40};
    return true;
}

// Fails on a flat or nearly flat picture: too few distinct colours or too little variance.
bool notFlat(const Image& img) {
    std::set<unsigned> colours;
    double sum = 0, sumSq = 0;
    const size_t n = size_t(img.w) * size_t(img.h);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* p = &img.px[i * 3];
        // The cap limits the set's memory on rich pictures; the printed count then stops at
        // 100000.
        if (colours.size() < 100000) colours.insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
        const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += l;
        sumSq += l * l;
    }
    const double mean = sum / double(n);
    // Mean of squares minus square of the mean: half the pixels at luminance 0 and half at 10 give
    // 50 - 25 = 25, right at the limit. The 16 colours are required as well.
    const double variance = sumSq / double(n) - mean * mean;
    const bool ok = colours.size() >= 16 && variance >= 25.0;
    std::printf("%s: %zu distinct colours, luminance variance %.1f\n", ok ? "ok" : "FAIL", colours.size(), variance);
    return ok;
}

int countIn(const Image& img, const Rect& r, const Colour& c) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (c.matches(img.at(x, y))) ++n;
    return n;
}

bool hasColour(const Image& img, const Rect& r, const Colour& c) {
    const int n = countIn(img, r, c);
    // A single matching pixel is enough.
    const bool ok = n > 0;
    std::printf("%s: %d pixels near %d,%d,%d (tolerance %d) in %d,%d %dx%d\n", ok ? "ok" : "FAIL", n, c.r, c.g, c.b,
                c.tol, r.x, r.y, r.w, r.h);
    return ok;
}

// Mean x of the pixels matching c, inside or outside the rect; false when fewer than `min`.
bool centroidX(const Image& img, const Rect& r, bool inside, const Colour& c, double& cx) {
    double sum = 0;
    long n = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (r.contains(x, y) == inside && c.matches(img.at(x, y))) {
                sum += x;
                ++n;
            }
    // Under 20 matches the position is not trusted and cx stays unset, so callers must test the
    // result before reading it.
    if (n < 20) return false;
    cx = sum / double(n);
    return true;
}

// Passes, for example, with mean x 100 and 300 outside the rect and 250 and 150 inside it. Equal
// means fail, as both comparisons are strict.
bool mirrored(const Image& img, const Rect& r, const Colour& a, const Colour& b) {
    double aOut, bOut, aIn, bIn;
    if (!centroidX(img, r, false, a, aOut) || !centroidX(img, r, false, b, bOut)) {
        std::printf("FAIL: the colours are not both in the main view\n");
        return false;
    }
    if (!centroidX(img, r, true, a, aIn) || !centroidX(img, r, true, b, bIn)) {
        std::printf("FAIL: the colours are not both in the mirror rect\n");
        return false;
    }
    const bool ok = aOut < bOut && aIn > bIn;
    std::printf("%s: main view x %.0f then %.0f; mirror x %.0f then %.0f\n", ok ? "ok" : "FAIL", aOut, bOut, aIn, bIn);
    return ok;
}

// Returns the exit code, so main can print the help and leave in one statement.
int usage() {
    std::fprintf(stderr,
                 "usage: pngcheck FILE [--not-flat] [--region x,y,w,h --has-colour r,g,b[,tol]]...\n"
                 "                     [--mirrored x,y,w,h r,g,b r,g,b[,tol]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    Image img;
    int comp = 0;
    // The final 3 makes stb convert to RGB whatever the file holds; comp receives the file's own
    // channel count and is not used.
    unsigned char* data = stbi_load(argv[1], &img.w, &img.h, &comp, 3);
    if (!data) {
        std::fprintf(stderr, "pngcheck: cannot read '%s': %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    img.px.assign(data, data + size_t(img.w) * size_t(img.h) * 3);
    stbi_image_free(data);

    bool allOk = true;
    // Covers the whole picture until a --region replaces it, and that one then holds for every
    // later --has-colour until the next --region.
    Rect region{0, 0, img.w, img.h};
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument as a value and moves i past it, so the loop does not read
        // it as an option.
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v1, v2, v3;
        if (a == "--not-flat") {
            // &= still runs the check after an earlier failure, unlike &&, so each result gets
            // printed.
            allOk &= notFlat(img);
        } else if (a == "--region") {
            if (!next(v1) || !parseRect(v1, img, region)) return usage();
        } else if (a == "--has-colour") {
            Colour c;
            if (!next(v1) || !parseColour(v1, c)) return usage();
            allOk &= hasColour(img, region, c);
        } else if (a == "--mirrored") {
            Rect r;
            Colour ca, cb;
            // The three values must be fetched in this order before parsing; r is separate, so the
            // current region is left alone.
            if (!next(v1) || !next(v2) || !next(v3) || !parseRect(v1, img, r) || !parseColour(v2, ca) ||
                !parseColour(v3, cb))
                return usage();
            allOk &= mirrored(img, r, ca, cb);
        } else {
            return usage();
        }
    }
    return allOk ? 0 : 1;
}
