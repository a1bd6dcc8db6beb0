/*
 * Maps the errno of a failed file write or lock to the error log's code; any errno not listed
 * below falls back to the general path/file access code.
 */
#include "game/file_fault_code.h"

#include <cerrno>

#include "dropformats/drop_fault.h"

namespace quorvan {

int errorCodeForFileError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return error_code::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return error_code::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
      return error_code::kDiskFull;
    case ETIMEDOUT:
      return error_code::kDeviceTimeout;
    case EIO:
      return error_code::kDeviceIoError;
    default:
      return error_code::kPathFileAccessError;
  }
}

}  // namespace quorvan
