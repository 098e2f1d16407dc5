#pragma once

// The question a front end answers when a watch asks to pair: the pairing's ApprovalPrompt, which
// the tray app's dialog and the terminal implement, seen through the front ends' door.
#include "pairing/ApprovalPrompt.h"
