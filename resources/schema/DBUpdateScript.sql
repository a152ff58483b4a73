Update script of the main database, read at start-up from the program's folder.
Lines before the first section header are never run.
A section starts with a header "[nnnnnn]" (the schema version it brings the database to) and
runs once, as one unit, when the database is older. Lines beginning with "//" are dropped.
Statements end with ";" or with the character a "SET TERM x ;" statement chose for the section;
"::UPDATE_PROCEDURE_CALL <name>" calls an update procedure of the program.

[130620]
// Runs archived before this version lie in "Archivierte Aktionen" and the clerks' day folders.
::UPDATE_PROCEDURE_CALL DBUpdateProcedure_130620

[140960]
// What the current schema has beyond the built-in steps: the columns, the indexes and the views.
ALTER TABLE Aktion ADD Dauer TIMESTAMP;
ALTER TABLE Aktion ADD BriefeProStunde INTEGER;
ALTER TABLE Dokument ADD DokMemo TEXT;
ALTER TABLE Dokument ADD ErstelltAm TIMESTAMP;
ALTER TABLE Dokument ADD ErstelltDurch VARCHAR(100);
ALTER TABLE Dokument ADD ErstelltComputer VARCHAR(100);
ALTER TABLE Dokument ADD Erzeugt BOOLEAN NOT NULL DEFAULT FALSE;
ALTER TABLE Dokument ADD ErzeugtAm TIMESTAMP;
ALTER TABLE Dokument ADD ErzeugtDurch VARCHAR(100);
ALTER TABLE Dokument ADD ErzeugtComputer VARCHAR(100);
ALTER TABLE DokumentKunde ADD KDSBNr INTEGER;
ALTER TABLE DokumentKunde ADD KDSBNrAlt INTEGER DEFAULT -1;
ALTER TABLE DokumentKunde ADD BlockUnblock BOOLEAN NOT NULL DEFAULT FALSE;
ALTER TABLE DokumentKunde ADD BlockUnblockAm TIMESTAMP;
ALTER TABLE DokumentKunde ADD BlockUnblockVon VARCHAR(100);
ALTER TABLE DokumentKundeUnterlagen ADD StichtagDate DATE DEFAULT '1899-12-30';
ALTER TABLE DokumentKundeUnterlagen ADD ErsetztManuell BOOLEAN NOT NULL DEFAULT FALSE;
ALTER TABLE Kunde ADD IstAnonymisiert BOOLEAN NOT NULL DEFAULT FALSE;
ALTER TABLE Empfaenger ADD IstAnonymisiert BOOLEAN NOT NULL DEFAULT FALSE;
ALTER TABLE Berater ADD Ber_DoNotRefreshOnImport BOOLEAN NOT NULL DEFAULT FALSE;
ALTER TABLE Berater ADD Ber_SuppressSachbearbeiter BOOLEAN NOT NULL DEFAULT FALSE;
ALTER TABLE Berater ADD Ber_SuppressSachbearbeiterForBerater BOOLEAN NOT NULL DEFAULT FALSE;
ALTER TABLE BeraterDemo ADD Ber_E_Mail2 VARCHAR(50);
ALTER TABLE BeraterDemo ADD Ber_DoNotRefreshOnImport BOOLEAN NOT NULL DEFAULT FALSE;
ALTER TABLE BeraterDemo ADD Ber_SuppressSachbearbeiter BOOLEAN NOT NULL DEFAULT FALSE;
ALTER TABLE BeraterDemo ADD Ber_SuppressSachbearbeiterForBerater BOOLEAN NOT NULL DEFAULT FALSE;
ALTER TABLE EMailLog ADD AnhangAnzahl INTEGER;
ALTER TABLE EMailLog ADD Aktionsnummer BIGINT;
ALTER TABLE EMailLog ADD Beraternummer BIGINT;
ALTER TABLE PreSQL ADD DoReplace BOOLEAN NOT NULL DEFAULT FALSE;
ALTER TABLE PreSQL ADD ReplaceValue VARCHAR(255);
CREATE INDEX idx_Dokument_Aktionsnummer ON Dokument (Aktionsnummer);
CREATE INDEX idx_Dokument_Empfaenger ON Dokument (EmpfPersnr, EmpfAdressID);
CREATE INDEX idx_Dokument_Beraternr ON Dokument (Beraternr);
CREATE INDEX idx_Dokument_Sachbearbeiternr ON Dokument (Sachbearbeiternr);
CREATE INDEX idx_DokumentKunde_KundePersnr ON DokumentKunde (KundePersnr);
CREATE INDEX idx_AktionBerater_Aktion ON AktionBerater (Aktionsnummer, Beraternummer);
CREATE INDEX idx_Berater_Beraternr ON Berater (Beraternr);
CREATE INDEX idx_Empfaenger_Personennummer ON Empfaenger (Personennummer);
CREATE INDEX idx_EmpfaengerDefault_Personennr ON EmpfaengerDefault (Personennummer);
CREATE INDEX idx_SperrPerson_Personennummer ON SperrPerson (Personennummer);
// Older databases may hold a template name twice: renamed first, with a line in the log.
::UPDATE_PROCEDURE_CALL DBUpdateProcedure_Vorlagename;
CREATE UNIQUE INDEX uq_Vorlage_Vorlagename ON Vorlage (Vorlagename);
::UPDATE_PROCEDURE_CALL DBUpdateProcedure_StichtagDate;
// The placeholder names a new database is created with, where the database lacks them.
::UPDATE_PROCEDURE_CALL DBUpdateProcedure_Feld;
::UPDATE_PROCEDURE_CALL DBUpdateProcedure_Views
