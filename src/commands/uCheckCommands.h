#pragma once

namespace kelmirad {
class Progress;
}

// The main window's commands around the checks before a run; the window shows its message page
// and refreshes its host grids around them.
namespace TCheckCommands {

// "Plausi starten": the checks on their own, for both letter kinds, the host rows' progress on
// the given bar. The result of the checks.
int StartPlausi(kelmirad::Progress *progress);
// "SQL ausführen": the active pre-SQL rules after their dry run; 0 when there are none.
int PreSQLExecute();
// "Briefdatum setzen": asks for the new letter date of every host row; 0 when cancelled.
int SetBriefdatum();

} // namespace TCheckCommands
