#pragma once

#include <functional>

// The named points of a letter run. The run benchmark times the phases by them (a name without a
// dot begins a phase); the kill test's child ends the program at one of them, as a power cut
// would. Points inside a loop are reached once per turn.
namespace RunCheckpoint {

inline constexpr char Phase0[] = "phase0";
inline constexpr char Phase0b[] = "phase0b";
inline constexpr char Phase1[] = "phase1";
inline constexpr char Phase1a[] = "phase1a";
// After each pre-SQL rule, before the rules' host transaction commits.
inline constexpr char PreSQLRule[] = "phase1a.rule";
inline constexpr char Phase2[] = "phase2";
// After each letter built with its customers and papers.
inline constexpr char LetterBuilt[] = "phase2.letter";
// Between the single and the collective letters.
inline constexpr char Phase2Between[] = "phase2.between";
inline constexpr char Phase3[] = "phase3";
// Once the office session answered, and once the letter engine listed the run's letters.
inline constexpr char SessionStarted[] = "phase3.session";
inline constexpr char LettersListed[] = "phase3.listed";
// After each letter file.
inline constexpr char LetterFile[] = "phase3.letter";
inline constexpr char Phase4[] = "phase4";
inline constexpr char RoutingList[] = "phase4.routing";
// After each kind of adviser or clerk list.
inline constexpr char PersonList[] = "phase4.list";
inline constexpr char Phase6[] = "phase6";
// Before the unit that finishes the run commits, between it and the host transaction, and after both.
inline constexpr char BeforeCommit[] = "phase6.beforecommit";
inline constexpr char BetweenCommits[] = "phase6.betweencommits";
inline constexpr char AfterCommits[] = "phase6.aftercommits";
inline constexpr char Phase7[] = "phase7";
inline constexpr char Phase8[] = "phase8";

void Reach(const char *name);
// Called with the name of every point the run reaches; empty: none.
void SetHook(std::function<void(const char *)> hook);

} // namespace RunCheckpoint
