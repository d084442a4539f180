#pragma once

#include <string>

// The one way the companion framework is put in place, shared by the application (for folders
// the user can write) and by the privileged install helper: the new copy is written into a
// temporary sibling of the destination and then takes its place in one rename, and the old
// copy is removed only after that, so that a failed copy leaves the old install whole and no
// running target ever sees a half-written library. Missing parent folders are created.
// Plain POSIX, without Qt, so that the helper stays small.
namespace PZCompanionCopy {

// Replaces the destination (an absolute path) by a copy of the source folder's files and
// folders. Guarded, as the helper runs it with administrator rights, no symbolic link on the
// way is followed unless root owns it and every folder on the way must belong to root or to
// this user and be writable by no one else (unless sticky). Answers an empty string when the
// copy is in place, else the reason it is not. When the old copy could not be removed
// afterwards, the warning says where it stays.
std::string replaceFolder(const std::string &source, const std::string &destination, bool guarded,
    std::string *warning = nullptr);

} // namespace PZCompanionCopy
