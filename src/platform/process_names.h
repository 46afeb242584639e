// Names that carry the number of the process that made them ("PREFIX" then
// the process number, "-", and the rest), so that what a killed run left
// behind is told from what a running one is still working on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct OwnedName {
  std::string name;  // the entry's whole name
  long pid = 0;
  std::string rest;  // what follows the process number and its "-"
};

// True while the process `pid` exists (as far as this process can tell).
bool process_alive(long pid);

// The entries of the folder (an operating system path) that begin with
// `prefix` and name a process that no longer exists.
std::vector<OwnedName> names_of_dead_runs(const std::string& folder, std::string_view prefix);
