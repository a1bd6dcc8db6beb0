#pragma once
// The error log's code for a file that could not be written or locked.
namespace quorvan {

// The code for errno `error`: path not found, permission denied, disk full, device
// time-out (a lock that never came free), else path/file access error.
int errorCodeForFileError(int error);

}  // namespace quorvan
