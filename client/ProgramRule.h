// The program-wide rule object of the client: three packs of 54 cards and
// two more jokers (164 card ids), 41 cards to each of four seats. Include
// this before the application object is defined: the rule object is then
// made first, so the card callbacks are installed before anything else
// runs (an inline variable is initialised before what follows it in every
// file that defines both).
//
// Win32 programs only (the client and its probes).
#pragma once

#include "rules/CGameRule.h"

inline EngineParams ProgramRuleParams() {
  EngineParams params;
  params.cardIdSpace = 164;
  params.packs = 3;
  params.cardsPerHand = 41;
  return params;
}

inline TableParams ProgramTableParams() {
  TableParams params;
  params.seats = 4;
  return params;
}

inline CGameRule g_programRule(ProgramTableParams(), ProgramRuleParams());
