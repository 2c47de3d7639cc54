#pragma once
// Registers every testbed scene (`tarmac --testbed NAME`): one file per testbed in this folder.
namespace testbeds {

void registerTestbeds();

}  // namespace testbeds
