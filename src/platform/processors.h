// What the machine offers for parallel work.
#pragma once

// Processors online now (at least 1).
int online_processors();
