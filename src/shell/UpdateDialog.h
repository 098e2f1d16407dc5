#pragma once

#include "shell/UpdateChecker.h"

// What an update check that the person asked for found, in a dialog of its own: up to date, a new
// version (with a button that opens its download page), or why the check failed.
namespace UpdateDialog {

void present(const UpdateChecker::Result& result);

} // namespace UpdateDialog
