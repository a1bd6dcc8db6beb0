#pragma once
// What each drop-file reader keeps of its file for the write-back: the lines and fields
// that the caller record does not take, exactly as read.
#include <string>
#include <vector>

namespace quorvan {

struct DropFilePassThrough {
  std::string path;                 // the file the write-back replaces
  std::vector<std::string> lines;   // text formats: the lines as read
  std::string record;               // binary formats: the record bytes as read
};

}  // namespace quorvan
