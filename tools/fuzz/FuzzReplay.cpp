// libFuzzer target: any bytes as a recorded input file through the replay parser.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/input/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::log::setPrintLevel(engine::log::Level::Error), true);
    (void)quiet;
    if (size > engine::ReplayFile::MaxBytes) return -1;
    bool ok = true;
    engine::ReplayFile::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", ok);
    return 0;
}
