#pragma once
// The "ui" testbed: every widget kind of the UI toolkit on one screen.
namespace testbeds {

void registerUiTestbed();

}  // namespace testbeds
