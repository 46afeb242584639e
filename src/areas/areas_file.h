// The areas file: every echomail area the system carries, with its links.
// Areas without traffic become known here, and each area's link_count is
// the number of systems on its line less one.
#pragma once

#include <string_view>

struct RunState;

// Reads every file matching settings.areas_file; sets settings.areas_loaded
// once at least one matched and all were read.
void load_areas(RunState& run);
// Adds the areas and links of one file to the AreaTable. Ends the run when
// the AreaTable is still empty afterwards.
void read_areas_file(RunState& run, std::string_view path);
