// Files without a name, gone with their last descriptor: where a log from
// standard input is kept while it is read as a file.
#pragma once

#include <cstddef>
#include <string>

// The folder of temporary files: $TMPDIR when it is set and not empty, else
// /tmp.
std::string temporary_folder();

// A new unnamed file open for reading and writing in `folder` (O_TMPFILE);
// where the file system refuses that, a file created under a name of its
// own and unlinked at once. -1, with errno set, when neither can be made.
int open_unnamed_file(const std::string& folder);

// The second way alone: created under a new name, unlinked at once.
int open_unlinked_file(const std::string& folder);

// What copying a descriptor's bytes into a file came to.
struct CopyOutcome {
  long long bytes = 0;       // copied
  bool read_failed = false;  // a read error ended the copy (what came before is copied)
  bool write_failed = false;  // the file could not take the bytes (a full disk)
  int error = 0;             // errno of the failure
};

// Copies everything `from` gives, to its end, into `to` through `block`.
CopyOutcome copy_into(int from, int to, char* block, size_t block_size);
