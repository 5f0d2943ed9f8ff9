// The game's rule object as the table view uses it: one program-wide
// CGameRule (level rank 1) for the searches and checks of every click, made
// on first use, and temporary ones with the same values for a single search.
// Every play the view looks for or checks carries the game's play types
// (kGamePlayMask), the codes of the trick record and of the server's plays.
//
// Portable. User-interface thread only.
#pragma once

#include <memory>

#include "rules/CGameRule.h"

// The program-wide rule object; its level rank is 1.
CGameRule& ViewGameRule();

// A new rule object with the program-wide one's construction values.
std::unique_ptr<CGameRule> MakeViewGameRule();
