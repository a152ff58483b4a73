Update script of the main database, read at start-up from the program's folder.
Lines before the first section header are never run.
A section starts with a header "[nnnnnn]" (the schema version it brings the database to) and
runs once, as one unit, when the database is older. Lines beginning with "//" are dropped.
Statements end with ";" or with the character a "SET TERM x ;" statement chose for the section;
"::UPDATE_PROCEDURE_CALL <name>" calls an update procedure of the program.

[130620]
// Runs archived before this version lie in "Archivierte Aktionen" and the clerks' day folders.
::UPDATE_PROCEDURE_CALL DBUpdateProcedure_130620
