/*
 * Words the closing row of a list that --top cut short.
 */
#include "reports/top_rows.h"

#include "base/text_format.h"

std::string more_not_shown(uint32_t count) { return format_text("  (%u more not shown)", count); }
