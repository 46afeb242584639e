// Stand-ins for the reports not yet in the tree, so the driver links.
// Remove this file when they arrive.
#include "reports/reports.h"

void network_report(RunState&) {}
void network_heading(RunState&) {}
void duplicate_report(RunState&) {}
