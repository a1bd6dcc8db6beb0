#pragma once
// What a text format's parser gives: the caller record it filled in (starting from the
// record it was handed, so a format read after another adds to it) and the format's lines
// as read, which the write-back changes and writes.
#include <string>
#include <vector>

#include "dropformats/caller_record.h"

namespace quorvan {

struct TextDrop {
  CallerRecord caller;
  std::vector<std::string> lines;
};

}  // namespace quorvan
