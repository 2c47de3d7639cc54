#pragma once
// Runs one component callback so that an exception is logged and never escapes the frame.
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

template <class F>
void safeCall(const char* what, const std::string& objectName, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::error("engine", std::string(what) + " of '" + objectName + "' threw: " + e.what());
    } catch (...) {
        log::error("engine", std::string(what) + " of '" + objectName + "' threw an unknown exception");
    }
}

}  // namespace engine::detail
