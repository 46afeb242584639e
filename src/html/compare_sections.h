// The page's parts of --compare: the change from the period before with an
// arrow (its text alternative says which way), beside the key figures and
// in the traffic and network tables, and the tables of the areas that rose
// and fell most.
#pragma once

#include <cstdint>
#include <string>

#include "reports/compare_model.h"

// "+12.50%" and an arrow up, "-3.00%" and one down, "0.00%" and one across;
// "new" and an arrow up where the period before had none.
std::string change_text(uint32_t now, uint32_t before);

// The note of a key figure: its change and its value before.
std::string change_note(uint32_t now, uint32_t before);

// The heads and the cells of the two columns a table gains: the row's
// figure before, and the change.
void previous_heads(std::string& out);
void previous_cells(std::string& out, uint32_t now, uint32_t before);

// The section of the rising and falling areas.
void rising_falling_section(std::string& out, const CompareModel& compare);
