// What the process arranges before anything else runs.
#pragma once

// Opens each of the standard descriptors 0, 1 and 2 that is closed on
// /dev/null, so that no file the run opens gets one of them (console lines
// would land inside it), and ignores SIGPIPE: a closed pipe on standard
// output becomes a failed write that the run notices, never a kill between
// the history append and the deletion of the logs. A file size limit
// likewise becomes a failed write (SIGXFSZ ignored). Large blocks of memory
// go back to the system as soon as they are freed.
void prepare_process();
