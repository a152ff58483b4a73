-- Kelmirad main database, schema version "140960": one source for SQLite 3.40 and PostgreSQL 15.
-- Conventions: one statement per block, closed by a semicolon at the end of its last line, whole-line comments only, unquoted identifiers.
-- Portable types only, {COUNTER} marks a key the database draws, tables come first, then indexes, then views (each after what it reads).

-- Settings, one row per key
CREATE TABLE Ini (
    IniKey       INTEGER NOT NULL,
    Beschreibung VARCHAR(255),
    WertAlpha    VARCHAR(255),
    WertNum      INTEGER,
    WertBoole    BOOLEAN NOT NULL DEFAULT FALSE,
    WertMemo     TEXT,
    PRIMARY KEY (IniKey)
);

-- Letter runs
CREATE TABLE Aktion (
    Aktionsnummer    INTEGER NOT NULL,
    Aktionname       VARCHAR(50),
    Datum            TIMESTAMP,
    Benutzer         VARCHAR(100),
    Computer         VARCHAR(100),
    UserFolder       VARCHAR(255),
    TestAktion       BOOLEAN NOT NULL DEFAULT FALSE,
    Mailversand      TIMESTAMP,
    AktionErstellt   BOOLEAN NOT NULL DEFAULT FALSE,
    AktionVersion    VARCHAR(30),
    AktionFehlerhaft BOOLEAN NOT NULL DEFAULT FALSE,
    CnDok            INTEGER,
    Dauer            TIMESTAMP,
    BriefeProStunde  INTEGER,
    PRIMARY KEY (Aktionsnummer)
);

-- Run log, numbered per run
CREATE TABLE AktionLog (
    Aktionsnummer INTEGER NOT NULL,
    Lnr           INTEGER NOT NULL,
    Datum         TIMESTAMP,
    Severity      INTEGER,
    Benutzer      VARCHAR(100),
    Computer      VARCHAR(100),
    Text          TEXT,
    PRIMARY KEY (Aktionsnummer, Lnr)
);

-- Mail dispatch dates per run and adviser (key drawn by the database)
CREATE TABLE AktionBerater (
    ID                           {COUNTER},
    Aktionsnummer                INTEGER,
    Beraternummer                INTEGER,
    DatumLetzteEMail             TIMESTAMP,
    DatumMitarbeiterlisteVersand TIMESTAMP,
    DatumDokumenteVersand        TIMESTAMP,
    AnzahlUnterlagen             INTEGER,
    BeraterlisteGedruckt         BOOLEAN NOT NULL DEFAULT FALSE
);

-- Letters
CREATE TABLE Dokument (
    DokumentID          INTEGER NOT NULL,
    Aktionsnummer       INTEGER,
    Vorlagenr           INTEGER,
    EinzelSammel        VARCHAR(1),
    Beraternr           INTEGER,
    BeraternrAlt        INTEGER DEFAULT -1,
    Sachbearbeiternr    INTEGER,
    SachbearbeiternrAlt INTEGER DEFAULT -1,
    Briefdatum          TIMESTAMP,
    Zusatzinfo          VARCHAR(255),
    Zusatzwert          VARCHAR(255),
    Dokumentpfad        VARCHAR(255),
    Dokumentname        VARCHAR(100),
    DokumentnamePDF     VARCHAR(100),
    EmpfPersnr          VARCHAR(50),
    EmpfAdressID        VARCHAR(50),
    Gedruckt            BOOLEAN NOT NULL DEFAULT FALSE,
    GedrucktAm          TIMESTAMP,
    GedrucktDurch       VARCHAR(100),
    GedrucktComputer    VARCHAR(100),
    NichtDruckbar       BOOLEAN NOT NULL DEFAULT FALSE,
    EMailGesendet       BOOLEAN NOT NULL DEFAULT FALSE,
    EMailGesendetAm     TIMESTAMP,
    DatumLetzteEMail    TIMESTAMP,
    HasChanged          BOOLEAN NOT NULL DEFAULT FALSE,
    AnzahlSeiten        INTEGER,
    IDPapierkategorie   INTEGER,
    DokMemo             TEXT,
    ErstelltAm          TIMESTAMP,
    ErstelltDurch       VARCHAR(100),
    ErstelltComputer    VARCHAR(100),
    Erzeugt             BOOLEAN NOT NULL DEFAULT FALSE,
    ErzeugtAm           TIMESTAMP,
    ErzeugtDurch        VARCHAR(100),
    ErzeugtComputer     VARCHAR(100),
    PRIMARY KEY (DokumentID)
);

-- Customers of a letter
CREATE TABLE DokumentKunde (
    DokumentID       INTEGER NOT NULL,
    DokumentKundeLnr INTEGER NOT NULL,
    KundePersnr      VARCHAR(50),
    KDBeraternr      INTEGER,
    KDBeraternrAlt   INTEGER DEFAULT -1,
    KDSBNr           INTEGER,
    KDSBNrAlt        INTEGER DEFAULT -1,
    NichtDruckbar    BOOLEAN NOT NULL DEFAULT FALSE,
    BlockUnblock     BOOLEAN NOT NULL DEFAULT FALSE,
    BlockUnblockAm   TIMESTAMP,
    BlockUnblockVon  VARCHAR(100),
    PRIMARY KEY (DokumentID, DokumentKundeLnr)
);

-- Required papers of a letter customer. StichtagDate is the key date as a date,
-- written with every row: the date of Stichtag, or 1899-12-30 when Stichtag is no date
CREATE TABLE DokumentKundeUnterlagen (
    DokumentID       INTEGER NOT NULL,
    DokumentKundeLnr INTEGER NOT NULL,
    Lnr              INTEGER NOT NULL,
    Unterlagentext   VARCHAR(255),
    Stichtag         VARCHAR(50),
    StichtagDate     DATE DEFAULT '1899-12-30',
    Ersetzt          BOOLEAN NOT NULL DEFAULT FALSE,
    ErsetztManuell   BOOLEAN NOT NULL DEFAULT FALSE,
    MemoUnterlage    TEXT,
    Mahnstufe        VARCHAR(50),
    PRIMARY KEY (DokumentID, DokumentKundeLnr, Lnr)
);

-- Customers
CREATE TABLE Kunde (
    KundePersnr     VARCHAR(50) NOT NULL,
    KundePersonennr VARCHAR(30),
    Anrede          VARCHAR(50),
    Titel           VARCHAR(50),
    Vorname         VARCHAR(100),
    Nachname        VARCHAR(100),
    Namenserw       VARCHAR(100),
    IstAnonymisiert BOOLEAN NOT NULL DEFAULT FALSE,
    PRIMARY KEY (KundePersnr)
);

-- Recipients, one row per person and address
CREATE TABLE Empfaenger (
    EmpfPersnr           VARCHAR(50) NOT NULL,
    EmpfAdressID         VARCHAR(50) NOT NULL,
    Personennummer       VARCHAR(20),
    Briefanrede1         VARCHAR(255),
    Briefanrede2         VARCHAR(255),
    Briefanrede1Original VARCHAR(255),
    Briefanrede2Original VARCHAR(255),
    Anrede               VARCHAR(50),
    Titel                VARCHAR(50),
    Vorname              VARCHAR(100),
    Nachname             VARCHAR(100),
    Namenserw            VARCHAR(100),
    Adresse              TEXT,
    AdresseOriginal      TEXT,
    DoUseAdresseOriginal BOOLEAN NOT NULL DEFAULT FALSE,
    Adresszeile1         VARCHAR(100),
    Adresszeile2         VARCHAR(100),
    Adresszeile3         VARCHAR(100),
    Adresszeile4         VARCHAR(100),
    Adresszeile5         VARCHAR(100),
    Adresszeile6         VARCHAR(100),
    Adresszeile7         VARCHAR(100),
    VerbundNr            VARCHAR(50),
    Sortierung1          VARCHAR(100),
    Sortierung2          VARCHAR(100),
    Sortierung3          VARCHAR(100),
    EMailAn              VARCHAR(255),
    EMailCC              VARCHAR(255),
    EMailBCC             VARCHAR(255),
    EMailAnManual        VARCHAR(255),
    EMailCCManual        VARCHAR(255),
    EMailBCCManual       VARCHAR(255),
    EMailAktiv           BOOLEAN NOT NULL DEFAULT FALSE,
    AdresseChangeAm      TIMESTAMP,
    AdresseChangeVon     VARCHAR(100),
    BriefanredeChangeAm  TIMESTAMP,
    BriefanredeChangeVon VARCHAR(100),
    EMailChangeAm        TIMESTAMP,
    EMailChangeVon       VARCHAR(100),
    IstAnonymisiert      BOOLEAN NOT NULL DEFAULT FALSE,
    Postfach             VARCHAR(25),
    Ergänzung            VARCHAR(25),
    PRIMARY KEY (EmpfPersnr, EmpfAdressID)
);

-- Mail release list: EMailAktiv holds the blocked flag (key drawn by the database)
CREATE TABLE EmpfaengerDefault (
    ID             {COUNTER},
    Personennummer BIGINT,
    Beraternummer  BIGINT,
    Bezeichnung    VARCHAR(255),
    EMailAn        VARCHAR(255),
    EMailCC        VARCHAR(255),
    EMailBCC       VARCHAR(255),
    EMailAktiv     BOOLEAN NOT NULL DEFAULT FALSE,
    Fehler         BOOLEAN NOT NULL DEFAULT FALSE,
    Benutzer       VARCHAR(100),
    ChangeDate     TIMESTAMP,
    ImportDate     TIMESTAMP
);

-- Blocked persons (key drawn by the database)
CREATE TABLE SperrPerson (
    ID             {COUNTER},
    Personennummer BIGINT,
    SperrAktion    INTEGER,
    Datum          TIMESTAMP,
    Benutzer       VARCHAR(100),
    Bezeichnung    VARCHAR(255)
);

-- Branches
CREATE TABLE GST (
    EMPF_GST             INTEGER NOT NULL,
    GST_Bezeichnung_lang VARCHAR(100),
    GST_Bezeichnung_kurz VARCHAR(50),
    GST_Strasse          VARCHAR(100),
    GST_Haus_Nr          VARCHAR(20),
    GST_Postleitzahl     VARCHAR(10),
    GST_Ort              VARCHAR(100),
    GST_Telefon          VARCHAR(50),
    GST_Fax              VARCHAR(50),
    GST_E_Mail           VARCHAR(100),
    GST_Online           VARCHAR(100),
    PRIMARY KEY (EMPF_GST)
);

-- Advisers and clerks: Beraternr = GST * 10000 + SC * 100 + BP
CREATE TABLE Berater (
    EMPF_GST                             INTEGER NOT NULL,
    EMPF_SC                              INTEGER NOT NULL,
    EMPF_BP                              INTEGER NOT NULL,
    Beraternr                            INTEGER,
    Ber_Name                             VARCHAR(100),
    Ber_Vorname                          VARCHAR(100),
    Ber_Titel                            VARCHAR(50),
    Ber_Anrede                           VARCHAR(50),
    Ber_Kopfstelle                       VARCHAR(100),
    Ber_Servicecenter                    VARCHAR(100),
    Ber_Telefon                          VARCHAR(50),
    Ber_Telefax                          VARCHAR(50),
    Ber_E_Mail                           VARCHAR(50),
    Ber_E_Mail2                          VARCHAR(50),
    Ber_Online                           VARCHAR(100),
    Ber_Funktion                         VARCHAR(100),
    Ber_Unterschrift1                    VARCHAR(255),
    Ber_Unterschrift2                    VARCHAR(255),
    Ber_UGrafik1                         VARCHAR(255),
    Ber_UGrafik2                         VARCHAR(255),
    Ber_Username                         VARCHAR(255),
    Ber_Folder                           VARCHAR(255),
    Ber_DoNotRefreshOnImport             BOOLEAN NOT NULL DEFAULT FALSE,
    Ber_SuppressSachbearbeiter           BOOLEAN NOT NULL DEFAULT FALSE,
    Ber_SuppressSachbearbeiterForBerater BOOLEAN NOT NULL DEFAULT FALSE,
    PRIMARY KEY (EMPF_GST, EMPF_SC, EMPF_BP)
);

-- Adviser routing rules: pattern parts are digit texts or *
CREATE TABLE BeraterChange (
    EMPF_GST  VARCHAR(3) NOT NULL,
    EMPF_SC   VARCHAR(2) NOT NULL,
    EMPF_BP   VARCHAR(2) NOT NULL,
    BeraterNr INTEGER,
    PRIMARY KEY (EMPF_GST, EMPF_SC, EMPF_BP)
);

-- Letter templates
CREATE TABLE Vorlage (
    Vorlagenr               INTEGER NOT NULL,
    Vorlagename             VARCHAR(100),
    Aktiv                   BOOLEAN NOT NULL DEFAULT FALSE,
    Brieftyp                VARCHAR(10),
    GroupIdent              VARCHAR(100),
    Mahnstufe               VARCHAR(50),
    Dokument1               VARCHAR(255),
    Dokument1Pfad           VARCHAR(255),
    Dokument1Seiten         INTEGER,
    UnterlagenAnhangDrucken BOOLEAN NOT NULL DEFAULT FALSE,
    Seite2                  BOOLEAN NOT NULL DEFAULT FALSE,
    Datum                   TIMESTAMP,
    PRIMARY KEY (Vorlagenr)
);

-- Placeholders found per template and section (1 to 5)
CREATE TABLE VorlageFeld (
    Vorlagenr   INTEGER NOT NULL,
    AbschnittNr INTEGER NOT NULL,
    FeldName    VARCHAR(50) NOT NULL,
    PRIMARY KEY (Vorlagenr, AbschnittNr, FeldName)
);

-- Placeholder catalogue: Kategorie 1 Brief, 2 Berater, 3 Variable
CREATE TABLE Feld (
    FeldName     VARCHAR(50) NOT NULL,
    Beschreibung VARCHAR(255),
    Kategorie    INTEGER,
    PRIMARY KEY (FeldName)
);

-- Required-paper catalogue
CREATE TABLE Unterlagentexte (
    Unterlagentext  VARCHAR(255) NOT NULL,
    Unterlage       TEXT,
    Stichtag        VARCHAR(255),
    Dokument        VARCHAR(255),
    DokumentPfad    VARCHAR(255),
    DokumentSeiten  INTEGER DEFAULT 1,
    Dokument2       VARCHAR(255),
    Dokument2Pfad   VARCHAR(255),
    Dokument2Seiten INTEGER DEFAULT 1,
    Infotext        VARCHAR(255),
    Infotext2       VARCHAR(255),
    Infotext3       VARCHAR(255),
    Infotext4       VARCHAR(255),
    Infotext5       VARCHAR(255),
    Infotext6       VARCHAR(255),
    EinmalDruck     BOOLEAN NOT NULL DEFAULT FALSE,
    EinmalDruckCn   INTEGER DEFAULT 999,
    StichtagActive  BOOLEAN NOT NULL DEFAULT FALSE,
    StichtagTag     INTEGER DEFAULT 31,
    StichtagMonat   INTEGER DEFAULT 12,
    StichtagJahr    INTEGER DEFAULT 0,
    PRIMARY KEY (Unterlagentext)
);

-- Paper categories by largest sheet count
CREATE TABLE Papierkategorie (
    IDPapierkategorie INTEGER NOT NULL,
    Bezeichnung       VARCHAR(40),
    MaxSeiten         INTEGER,
    Beschreibung      VARCHAR(200),
    PRIMARY KEY (IDPapierkategorie)
);

-- Pre-SQL rules on the host letter tables, run in Lnr order
CREATE TABLE PreSQL (
    Lnr          INTEGER NOT NULL,
    Active       BOOLEAN NOT NULL DEFAULT FALSE,
    CondField1   VARCHAR(20),
    Op1          VARCHAR(6),
    CondVal1     VARCHAR(50),
    Link1        VARCHAR(5),
    CondField2   VARCHAR(20),
    Op2          VARCHAR(6),
    CondVal2     VARCHAR(50),
    TargetField  VARCHAR(20),
    TargetVal    VARCHAR(50),
    DoReplace    BOOLEAN NOT NULL DEFAULT FALSE,
    ReplaceValue VARCHAR(255),
    PRIMARY KEY (Lnr)
);

-- Data-center profiles and their thirty value rows
CREATE TABLE DCProfilKopf (
    Profilnummer INTEGER NOT NULL,
    Profilname   VARCHAR(100),
    Status       INTEGER,
    PRIMARY KEY (Profilnummer)
);

CREATE TABLE DCProfilPos (
    Profilnummer INTEGER NOT NULL,
    LfdNr        INTEGER NOT NULL,
    WertNum      INTEGER,
    WertBoole    BOOLEAN NOT NULL DEFAULT FALSE,
    WertAlpha    VARCHAR(255),
    WertMemo     TEXT,
    PRIMARY KEY (Profilnummer, LfdNr)
);

-- Error memory: warnings and errors of the error collector
CREATE TABLE EMemory (
    Lnr        INTEGER NOT NULL,
    Zeit       TIMESTAMP,
    Severity   INTEGER,
    Programm   VARCHAR(30),
    Version    VARCHAR(30),
    Computer   VARCHAR(100),
    Benutzer   VARCHAR(100),
    ErrUnit    VARCHAR(30),
    Modul      VARCHAR(30),
    ErrCode    VARCHAR(20),
    Zusatztext VARCHAR(200),
    PRIMARY KEY (Lnr)
);

-- Mail log, one row per sending attempt
CREATE TABLE EMailLog (
    Lnr           INTEGER NOT NULL,
    Zeit          TIMESTAMP,
    Computer      VARCHAR(100),
    Benutzer      VARCHAR(100),
    Erfolg        BOOLEAN NOT NULL DEFAULT FALSE,
    Von           VARCHAR(255),
    An            VARCHAR(255),
    CC            VARCHAR(255),
    Anhang        VARCHAR(200),
    Betreff       VARCHAR(60),
    AnhangAnzahl  INTEGER,
    Aktionsnummer BIGINT,
    Beraternummer BIGINT,
    PRIMARY KEY (Lnr)
);

-- Send protocol of a failed mail, keyed like its mail log row
CREATE TABLE SMTPLog (
    Lnr  INTEGER NOT NULL,
    Info TEXT,
    PRIMARY KEY (Lnr),
    FOREIGN KEY (Lnr) REFERENCES EMailLog (Lnr) ON DELETE CASCADE
);

-- Sender address per user, user names stored in upper case
CREATE TABLE MailAdresse (
    Username VARCHAR(100) NOT NULL,
    eMail    VARCHAR(80),
    PRIMARY KEY (Username)
);

-- Demo branches and advisers (branch 995), copied into GST and Berater for test runs
CREATE TABLE GSTDemo (
    EMPF_GST             INTEGER NOT NULL,
    GST_Bezeichnung_lang VARCHAR(100),
    GST_Bezeichnung_kurz VARCHAR(50),
    GST_Strasse          VARCHAR(100),
    GST_Haus_Nr          VARCHAR(20),
    GST_Postleitzahl     VARCHAR(10),
    GST_Ort              VARCHAR(100),
    GST_Telefon          VARCHAR(50),
    GST_Fax              VARCHAR(50),
    GST_E_Mail           VARCHAR(100),
    GST_Online           VARCHAR(100),
    PRIMARY KEY (EMPF_GST)
);

CREATE TABLE BeraterDemo (
    EMPF_GST                             INTEGER NOT NULL,
    EMPF_SC                              INTEGER NOT NULL,
    EMPF_BP                              INTEGER NOT NULL,
    Beraternr                            INTEGER,
    Ber_Name                             VARCHAR(100),
    Ber_Vorname                          VARCHAR(100),
    Ber_Titel                            VARCHAR(50),
    Ber_Anrede                           VARCHAR(50),
    Ber_Kopfstelle                       VARCHAR(100),
    Ber_Servicecenter                    VARCHAR(100),
    Ber_Telefon                          VARCHAR(50),
    Ber_Telefax                          VARCHAR(50),
    Ber_E_Mail                           VARCHAR(50),
    Ber_E_Mail2                          VARCHAR(50),
    Ber_Online                           VARCHAR(100),
    Ber_Funktion                         VARCHAR(100),
    Ber_Unterschrift1                    VARCHAR(255),
    Ber_Unterschrift2                    VARCHAR(255),
    Ber_UGrafik1                         VARCHAR(255),
    Ber_UGrafik2                         VARCHAR(255),
    Ber_Username                         VARCHAR(255),
    Ber_Folder                           VARCHAR(255),
    Ber_DoNotRefreshOnImport             BOOLEAN NOT NULL DEFAULT FALSE,
    Ber_SuppressSachbearbeiter           BOOLEAN NOT NULL DEFAULT FALSE,
    Ber_SuppressSachbearbeiterForBerater BOOLEAN NOT NULL DEFAULT FALSE,
    PRIMARY KEY (EMPF_GST, EMPF_SC, EMPF_BP)
);

-- Demo host letters for test runs: the host letter columns, the customer columns the
-- test-data editor edits (prefix K18_) and the key dates of papers 1 to 4. ID orders the rows.
CREATE TABLE ZOZ18EinzelbriefDemo (
    ID                    INTEGER NOT NULL,
    BRIEF_NAME            VARCHAR(50),
    BRIEF_DATUM           TIMESTAMP,
    ZUSATZINFO            VARCHAR(255),
    ZUSATZWERT            VARCHAR(255),
    EMPF_PERS_NR          VARCHAR(50),
    EMPF_PERSONEN_NR      VARCHAR(20),
    EMPF_ADRESS_ID        VARCHAR(50),
    ANREDE                VARCHAR(50),
    TITEL                 VARCHAR(50),
    EMPF_VORNAME          VARCHAR(100),
    NAME                  VARCHAR(100),
    EMPF_NAMENSERW        VARCHAR(100),
    ANSCHRIFT_ZEILE_2     VARCHAR(100),
    ANSCHRIFT_ZEILE_3     VARCHAR(100),
    ANSCHRIFT_ZEILE_4     VARCHAR(100),
    ANSCHRIFT_ZEILE_5     VARCHAR(100),
    ANSCHRIFT_ZEILE_6     VARCHAR(100),
    ANSCHRIFT_ZEILE_7     VARCHAR(100),
    BRIEFANREDE_1         VARCHAR(255),
    BRIEFANREDE_2         VARCHAR(255),
    VERBUNDNR             VARCHAR(50),
    SORTIERUNG1           VARCHAR(100),
    SORTIERUNG2           VARCHAR(100),
    SORTIERUNG3           VARCHAR(100),
    EMPF_STRASSE          VARCHAR(100),
    EMPF_HAUS_NR          VARCHAR(20),
    EMPF_PLZ              VARCHAR(10),
    EMPF_ORT              VARCHAR(100),
    EMPF_LAND             VARCHAR(50),
    EMPF_POST_ERG_1       VARCHAR(100),
    §18_KUNDE_PERS_NR     VARCHAR(50),
    §18_KUNDE_ANREDE      VARCHAR(50),
    §18_KUNDE_TITEL       VARCHAR(50),
    §18_KUNDE_VORNAME     VARCHAR(100),
    §18_KUNDE_NAME        VARCHAR(100),
    §18_KUNDE_NAMENSER    VARCHAR(100),
    §18_KUNDE_PERSONEN_NR VARCHAR(30),
    EMPF_GST              INTEGER,
    EMPF_SC               INTEGER,
    EMPF_BP               INTEGER,
    SB_GST                INTEGER,
    SB_SC                 INTEGER,
    SB_BP                 INTEGER,
    KD_GST                INTEGER,
    KD_SC                 INTEGER,
    KD_BP                 INTEGER,
    KD_SB_GST             INTEGER,
    KD_SB_SC              INTEGER,
    KD_SB_BP              INTEGER,
    Ber_Vorname           VARCHAR(100),
    Ber_Name              VARCHAR(100),
    Ber_Titel             VARCHAR(50),
    Ber_Anrede            VARCHAR(50),
    Ber_Kopfstelle        VARCHAR(100),
    Ber_Servicecenter     VARCHAR(100),
    Ber_Telefon           VARCHAR(50),
    Ber_Telefax           VARCHAR(50),
    Ber_E_Mail            VARCHAR(50),
    Ber_Online            VARCHAR(100),
    Ber_Funktion          VARCHAR(100),
    SB_Vorname            VARCHAR(100),
    SB_Name               VARCHAR(100),
    SB_Titel              VARCHAR(50),
    SB_Anrede             VARCHAR(50),
    SB_Kopfstelle         VARCHAR(100),
    SB_Servicecenter      VARCHAR(100),
    SB_Telefon            VARCHAR(50),
    SB_Telefax            VARCHAR(50),
    SB_E_Mail             VARCHAR(50),
    SB_Online             VARCHAR(100),
    SB_Funktion           VARCHAR(100),
    GST_Bezeichnung_lang  VARCHAR(100),
    GST_Bezeichnung_kurz  VARCHAR(50),
    GST_Strasse           VARCHAR(100),
    GST_Haus_Nr           VARCHAR(20),
    GST_Postleitzahl      VARCHAR(10),
    GST_Ort               VARCHAR(100),
    GST_Telefon           VARCHAR(50),
    GST_Fax               VARCHAR(50),
    GST_E_Mail            VARCHAR(100),
    GST_Online            VARCHAR(100),
    UNTERLAGE_01          VARCHAR(255),
    UNTERLAGE_02          VARCHAR(255),
    UNTERLAGE_03          VARCHAR(255),
    UNTERLAGE_04          VARCHAR(255),
    UNTERLAGE_05          VARCHAR(255),
    UNTERLAGE_06          VARCHAR(255),
    UNTERLAGE_07          VARCHAR(255),
    UNTERLAGE_08          VARCHAR(255),
    UNTERLAGE_09          VARCHAR(255),
    UNTERLAGE_10          VARCHAR(255),
    UNTERLAGE_11          VARCHAR(255),
    UNTERLAGE_12          VARCHAR(255),
    UNTERLAGE_13          VARCHAR(255),
    UNTERLAGE_14          VARCHAR(255),
    UNTERLAGE_15          VARCHAR(255),
    UNTERLAGE_16          VARCHAR(255),
    UNTERLAGE_17          VARCHAR(255),
    UNTERLAGE_18          VARCHAR(255),
    UNTERLAGE_19          VARCHAR(255),
    K18_KUNDE_PERS_NR     VARCHAR(50),
    K18_KUNDE_ANREDE      VARCHAR(50),
    K18_KUNDE_TITEL       VARCHAR(50),
    K18_KUNDE_VORNAME     VARCHAR(100),
    K18_KUNDE_NAME        VARCHAR(100),
    K18_KUNDE_NAMENSER    VARCHAR(100),
    K18_KUNDE_PERSONEN_NR VARCHAR(30),
    STICHTAG_01           VARCHAR(50),
    STICHTAG_02           VARCHAR(50),
    STICHTAG_03           VARCHAR(50),
    STICHTAG_04           VARCHAR(50),
    PRIMARY KEY (ID)
);

CREATE TABLE ZOZ18SammelbriefDemo (
    ID                    INTEGER NOT NULL,
    BRIEF_NAME            VARCHAR(50),
    BRIEF_DATUM           TIMESTAMP,
    ZUSATZINFO            VARCHAR(255),
    ZUSATZWERT            VARCHAR(255),
    EMPF_PERS_NR          VARCHAR(50),
    EMPF_PERSONEN_NR      VARCHAR(20),
    EMPF_ADRESS_ID        VARCHAR(50),
    ANREDE                VARCHAR(50),
    TITEL                 VARCHAR(50),
    EMPF_VORNAME          VARCHAR(100),
    NAME                  VARCHAR(100),
    EMPF_NAMENSERW        VARCHAR(100),
    ANSCHRIFT_ZEILE_2     VARCHAR(100),
    ANSCHRIFT_ZEILE_3     VARCHAR(100),
    ANSCHRIFT_ZEILE_4     VARCHAR(100),
    ANSCHRIFT_ZEILE_5     VARCHAR(100),
    ANSCHRIFT_ZEILE_6     VARCHAR(100),
    ANSCHRIFT_ZEILE_7     VARCHAR(100),
    BRIEFANREDE_1         VARCHAR(255),
    BRIEFANREDE_2         VARCHAR(255),
    VERBUNDNR             VARCHAR(50),
    SORTIERUNG1           VARCHAR(100),
    SORTIERUNG2           VARCHAR(100),
    SORTIERUNG3           VARCHAR(100),
    EMPF_STRASSE          VARCHAR(100),
    EMPF_HAUS_NR          VARCHAR(20),
    EMPF_PLZ              VARCHAR(10),
    EMPF_ORT              VARCHAR(100),
    EMPF_LAND             VARCHAR(50),
    EMPF_POST_ERG_1       VARCHAR(100),
    §18_KUNDE_PERS_NR     VARCHAR(50),
    §18_KUNDE_ANREDE      VARCHAR(50),
    §18_KUNDE_TITEL       VARCHAR(50),
    §18_KUNDE_VORNAME     VARCHAR(100),
    §18_KUNDE_NAME        VARCHAR(100),
    §18_KUNDE_NAMENSER    VARCHAR(100),
    §18_KUNDE_PERSONEN_NR VARCHAR(30),
    EMPF_GST              INTEGER,
    EMPF_SC               INTEGER,
    EMPF_BP               INTEGER,
    SB_GST                INTEGER,
    SB_SC                 INTEGER,
    SB_BP                 INTEGER,
    KD_GST                INTEGER,
    KD_SC                 INTEGER,
    KD_BP                 INTEGER,
    KD_SB_GST             INTEGER,
    KD_SB_SC              INTEGER,
    KD_SB_BP              INTEGER,
    Ber_Vorname           VARCHAR(100),
    Ber_Name              VARCHAR(100),
    Ber_Titel             VARCHAR(50),
    Ber_Anrede            VARCHAR(50),
    Ber_Kopfstelle        VARCHAR(100),
    Ber_Servicecenter     VARCHAR(100),
    Ber_Telefon           VARCHAR(50),
    Ber_Telefax           VARCHAR(50),
    Ber_E_Mail            VARCHAR(50),
    Ber_Online            VARCHAR(100),
    Ber_Funktion          VARCHAR(100),
    SB_Vorname            VARCHAR(100),
    SB_Name               VARCHAR(100),
    SB_Titel              VARCHAR(50),
    SB_Anrede             VARCHAR(50),
    SB_Kopfstelle         VARCHAR(100),
    SB_Servicecenter      VARCHAR(100),
    SB_Telefon            VARCHAR(50),
    SB_Telefax            VARCHAR(50),
    SB_E_Mail             VARCHAR(50),
    SB_Online             VARCHAR(100),
    SB_Funktion           VARCHAR(100),
    GST_Bezeichnung_lang  VARCHAR(100),
    GST_Bezeichnung_kurz  VARCHAR(50),
    GST_Strasse           VARCHAR(100),
    GST_Haus_Nr           VARCHAR(20),
    GST_Postleitzahl      VARCHAR(10),
    GST_Ort               VARCHAR(100),
    GST_Telefon           VARCHAR(50),
    GST_Fax               VARCHAR(50),
    GST_E_Mail            VARCHAR(100),
    GST_Online            VARCHAR(100),
    UNTERLAGE_01          VARCHAR(255),
    UNTERLAGE_02          VARCHAR(255),
    UNTERLAGE_03          VARCHAR(255),
    UNTERLAGE_04          VARCHAR(255),
    UNTERLAGE_05          VARCHAR(255),
    UNTERLAGE_06          VARCHAR(255),
    UNTERLAGE_07          VARCHAR(255),
    UNTERLAGE_08          VARCHAR(255),
    UNTERLAGE_09          VARCHAR(255),
    UNTERLAGE_10          VARCHAR(255),
    UNTERLAGE_11          VARCHAR(255),
    UNTERLAGE_12          VARCHAR(255),
    UNTERLAGE_13          VARCHAR(255),
    UNTERLAGE_14          VARCHAR(255),
    UNTERLAGE_15          VARCHAR(255),
    UNTERLAGE_16          VARCHAR(255),
    UNTERLAGE_17          VARCHAR(255),
    UNTERLAGE_18          VARCHAR(255),
    UNTERLAGE_19          VARCHAR(255),
    K18_KUNDE_PERS_NR     VARCHAR(50),
    K18_KUNDE_ANREDE      VARCHAR(50),
    K18_KUNDE_TITEL       VARCHAR(50),
    K18_KUNDE_VORNAME     VARCHAR(100),
    K18_KUNDE_NAME        VARCHAR(100),
    K18_KUNDE_NAMENSER    VARCHAR(100),
    K18_KUNDE_PERSONEN_NR VARCHAR(30),
    STICHTAG_01           VARCHAR(50),
    STICHTAG_02           VARCHAR(50),
    STICHTAG_03           VARCHAR(50),
    STICHTAG_04           VARCHAR(50),
    PRIMARY KEY (ID)
);

-- Indexes on the columns that letters, customers and lookups are selected by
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
-- One row per template name, also when two workstations create it at once
CREATE UNIQUE INDEX uq_Vorlage_Vorlagename ON Vorlage (Vorlagename);

-- Letters with their recipient's name and printed address block. The recipient table keeps
-- no street, house number, postcode or town of its own: those four columns stay empty.
CREATE VIEW DokumentEmpfaenger AS
SELECT
    d.DokumentID,
    d.Aktionsnummer,
    d.Vorlagenr,
    d.Beraternr,
    d.Sachbearbeiternr,
    d.EinzelSammel,
    d.Briefdatum,
    d.Zusatzinfo,
    d.Zusatzwert,
    d.Dokumentpfad,
    d.Dokumentname,
    d.DokumentnamePDF,
    d.EmpfPersnr,
    d.EmpfAdressID,
    d.Gedruckt,
    d.NichtDruckbar,
    d.EMailGesendet,
    e.Personennummer,
    e.Anrede,
    e.Titel,
    e.Vorname,
    e.Nachname,
    e.Namenserw,
    CAST(NULL AS VARCHAR(100)) AS Strasse,
    CAST(NULL AS VARCHAR(20)) AS Hausnr,
    CAST(NULL AS VARCHAR(10)) AS PLZ,
    CAST(NULL AS VARCHAR(100)) AS Ort,
    CASE WHEN e.DoUseAdresseOriginal THEN e.AdresseOriginal ELSE e.Adresse END AS Adresse
FROM Dokument d
LEFT JOIN Empfaenger e ON e.EmpfPersnr = d.EmpfPersnr AND e.EmpfAdressID = d.EmpfAdressID;

-- Letter counts: a true flag counts 1 in every sum
CREATE VIEW VAktionCn AS
SELECT
    Aktionsnummer,
    COUNT(DokumentID) AS Anzahl,
    SUM(CASE WHEN Gedruckt THEN 1 ELSE 0 END) AS AnzahlGedruckt,
    SUM(CASE WHEN EMailGesendet THEN 1 ELSE 0 END) AS AnzahlGesendet,
    SUM(CASE WHEN NichtDruckbar THEN 1 ELSE 0 END) AS AnzahlNichtDruckbar
FROM Dokument
GROUP BY Aktionsnummer;

CREATE VIEW VAktionBeraterCn AS
SELECT
    Aktionsnummer,
    Beraternr,
    COUNT(DokumentID) AS Anzahl,
    SUM(CASE WHEN Gedruckt THEN 1 ELSE 0 END) AS AnzahlGedruckt,
    SUM(CASE WHEN EMailGesendet THEN 1 ELSE 0 END) AS AnzahlGesendet,
    SUM(CASE WHEN NichtDruckbar THEN 1 ELSE 0 END) AS AnzahlNichtDruckbar
FROM Dokument
GROUP BY Aktionsnummer, Beraternr;

CREATE VIEW VAktionSachbearbeiterCn AS
SELECT
    Aktionsnummer,
    Sachbearbeiternr,
    COUNT(DokumentID) AS Anzahl,
    SUM(CASE WHEN Gedruckt THEN 1 ELSE 0 END) AS AnzahlGedruckt,
    SUM(CASE WHEN EMailGesendet THEN 1 ELSE 0 END) AS AnzahlGesendet,
    SUM(CASE WHEN NichtDruckbar THEN 1 ELSE 0 END) AS AnzahlNichtDruckbar
FROM Dokument
GROUP BY Aktionsnummer, Sachbearbeiternr;

CREATE VIEW vAktionVorlageCn AS
SELECT
    Aktionsnummer,
    Vorlagenr,
    COUNT(DokumentID) AS Anzahl,
    SUM(CASE WHEN Gedruckt THEN 1 ELSE 0 END) AS AnzahlGedruckt,
    SUM(CASE WHEN EMailGesendet THEN 1 ELSE 0 END) AS AnzahlGesendet,
    SUM(CASE WHEN NichtDruckbar THEN 1 ELSE 0 END) AS AnzahlNichtDruckbar
FROM Dokument
GROUP BY Aktionsnummer, Vorlagenr;

CREATE VIEW VAktionVorlageBeraterCn AS
SELECT
    Aktionsnummer,
    Beraternr,
    Vorlagenr,
    COUNT(DokumentID) AS Anzahl,
    SUM(CASE WHEN Gedruckt THEN 1 ELSE 0 END) AS AnzahlGedruckt,
    SUM(CASE WHEN EMailGesendet THEN 1 ELSE 0 END) AS AnzahlGesendet,
    SUM(CASE WHEN NichtDruckbar THEN 1 ELSE 0 END) AS AnzahlNichtDruckbar
FROM Dokument
GROUP BY Aktionsnummer, Beraternr, Vorlagenr;

-- Adviser and clerk lists: one row per required paper of every customer of a letter (a
-- customer without papers gives one row). Beraternr and the Ber_ columns are the person the
-- list is for. The customer columns show the recipient where the letter has no customer of
-- its own (host marker key). Like the letters they list, they leave out blocked letters,
-- blocked customers and papers replaced or suppressed by hand.
-- By recipient: the list person is the letter's adviser.
CREATE VIEW vBeraterliste AS
SELECT
    d.Aktionsnummer,
    a.Aktionname,
    a.Datum AS AktionDatum,
    d.Beraternr AS Beraternr,
    b.EMPF_GST,
    b.EMPF_SC,
    b.EMPF_BP,
    b.Ber_Anrede,
    b.Ber_Titel,
    b.Ber_Vorname,
    b.Ber_Name,
    b.Ber_Telefon,
    b.Ber_E_Mail,
    d.DokumentID,
    d.Vorlagenr,
    v.Vorlagename,
    v.Brieftyp,
    d.EinzelSammel,
    d.Briefdatum,
    d.Beraternr AS DokBeraternr,
    d.Sachbearbeiternr AS DokSachbearbeiternr,
    d.Gedruckt,
    d.NichtDruckbar,
    d.EMailGesendet,
    d.AnzahlSeiten,
    d.IDPapierkategorie,
    d.Dokumentname,
    d.EmpfPersnr,
    d.EmpfAdressID,
    e.Personennummer,
    e.Anrede,
    e.Titel,
    e.Vorname,
    e.Nachname,
    e.Namenserw,
    e.VerbundNr,
    e.Sortierung1,
    e.Sortierung2,
    e.Sortierung3,
    CASE WHEN e.DoUseAdresseOriginal THEN e.AdresseOriginal ELSE e.Adresse END AS Adresse,
    dk.DokumentKundeLnr,
    dk.KundePersnr,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Personennummer ELSE k.KundePersonennr END AS KundePersonennr,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Anrede ELSE k.Anrede END AS KundeAnrede,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Titel ELSE k.Titel END AS KundeTitel,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Vorname ELSE k.Vorname END AS KundeVorname,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Nachname ELSE k.Nachname END AS KundeNachname,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Namenserw ELSE k.Namenserw END AS KundeNamenserw,
    dk.NichtDruckbar AS KundeNichtDruckbar,
    dk.KDBeraternr,
    dk.KDSBNr,
    u.Lnr,
    u.Unterlagentext,
    u.Stichtag,
    u.StichtagDate,
    u.Mahnstufe,
    u.Ersetzt,
    u.ErsetztManuell
FROM Dokument d
INNER JOIN Aktion a ON a.Aktionsnummer = d.Aktionsnummer
INNER JOIN DokumentKunde dk ON dk.DokumentID = d.DokumentID
LEFT JOIN DokumentKundeUnterlagen u ON u.DokumentID = dk.DokumentID AND u.DokumentKundeLnr = dk.DokumentKundeLnr AND u.Ersetzt = FALSE AND u.ErsetztManuell = FALSE
LEFT JOIN Empfaenger e ON e.EmpfPersnr = d.EmpfPersnr AND e.EmpfAdressID = d.EmpfAdressID
LEFT JOIN Kunde k ON k.KundePersnr = dk.KundePersnr
LEFT JOIN Vorlage v ON v.Vorlagenr = d.Vorlagenr
LEFT JOIN Berater b ON b.Beraternr = d.Beraternr
WHERE d.NichtDruckbar = FALSE AND dk.NichtDruckbar = FALSE;

-- By recipient: the list person is the letter's clerk.
CREATE VIEW vSachbearbeiterliste AS
SELECT
    d.Aktionsnummer,
    a.Aktionname,
    a.Datum AS AktionDatum,
    d.Sachbearbeiternr AS Beraternr,
    b.EMPF_GST,
    b.EMPF_SC,
    b.EMPF_BP,
    b.Ber_Anrede,
    b.Ber_Titel,
    b.Ber_Vorname,
    b.Ber_Name,
    b.Ber_Telefon,
    b.Ber_E_Mail,
    d.DokumentID,
    d.Vorlagenr,
    v.Vorlagename,
    v.Brieftyp,
    d.EinzelSammel,
    d.Briefdatum,
    d.Beraternr AS DokBeraternr,
    d.Sachbearbeiternr AS DokSachbearbeiternr,
    d.Gedruckt,
    d.NichtDruckbar,
    d.EMailGesendet,
    d.AnzahlSeiten,
    d.IDPapierkategorie,
    d.Dokumentname,
    d.EmpfPersnr,
    d.EmpfAdressID,
    e.Personennummer,
    e.Anrede,
    e.Titel,
    e.Vorname,
    e.Nachname,
    e.Namenserw,
    e.VerbundNr,
    e.Sortierung1,
    e.Sortierung2,
    e.Sortierung3,
    CASE WHEN e.DoUseAdresseOriginal THEN e.AdresseOriginal ELSE e.Adresse END AS Adresse,
    dk.DokumentKundeLnr,
    dk.KundePersnr,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Personennummer ELSE k.KundePersonennr END AS KundePersonennr,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Anrede ELSE k.Anrede END AS KundeAnrede,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Titel ELSE k.Titel END AS KundeTitel,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Vorname ELSE k.Vorname END AS KundeVorname,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Nachname ELSE k.Nachname END AS KundeNachname,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Namenserw ELSE k.Namenserw END AS KundeNamenserw,
    dk.NichtDruckbar AS KundeNichtDruckbar,
    dk.KDBeraternr,
    dk.KDSBNr,
    u.Lnr,
    u.Unterlagentext,
    u.Stichtag,
    u.StichtagDate,
    u.Mahnstufe,
    u.Ersetzt,
    u.ErsetztManuell
FROM Dokument d
INNER JOIN Aktion a ON a.Aktionsnummer = d.Aktionsnummer
INNER JOIN DokumentKunde dk ON dk.DokumentID = d.DokumentID
LEFT JOIN DokumentKundeUnterlagen u ON u.DokumentID = dk.DokumentID AND u.DokumentKundeLnr = dk.DokumentKundeLnr AND u.Ersetzt = FALSE AND u.ErsetztManuell = FALSE
LEFT JOIN Empfaenger e ON e.EmpfPersnr = d.EmpfPersnr AND e.EmpfAdressID = d.EmpfAdressID
LEFT JOIN Kunde k ON k.KundePersnr = dk.KundePersnr
LEFT JOIN Vorlage v ON v.Vorlagenr = d.Vorlagenr
LEFT JOIN Berater b ON b.Beraternr = d.Sachbearbeiternr
WHERE d.NichtDruckbar = FALSE AND dk.NichtDruckbar = FALSE;

-- By customer: the list person is the customer's adviser, or the letter's adviser when the
-- customer row names none (number not above 0).
CREATE VIEW vBeraterlisteKD AS
SELECT
    d.Aktionsnummer,
    a.Aktionname,
    a.Datum AS AktionDatum,
    CASE WHEN dk.KDBeraternr > 0 THEN dk.KDBeraternr ELSE d.Beraternr END AS Beraternr,
    b.EMPF_GST,
    b.EMPF_SC,
    b.EMPF_BP,
    b.Ber_Anrede,
    b.Ber_Titel,
    b.Ber_Vorname,
    b.Ber_Name,
    b.Ber_Telefon,
    b.Ber_E_Mail,
    d.DokumentID,
    d.Vorlagenr,
    v.Vorlagename,
    v.Brieftyp,
    d.EinzelSammel,
    d.Briefdatum,
    d.Beraternr AS DokBeraternr,
    d.Sachbearbeiternr AS DokSachbearbeiternr,
    d.Gedruckt,
    d.NichtDruckbar,
    d.EMailGesendet,
    d.AnzahlSeiten,
    d.IDPapierkategorie,
    d.Dokumentname,
    d.EmpfPersnr,
    d.EmpfAdressID,
    e.Personennummer,
    e.Anrede,
    e.Titel,
    e.Vorname,
    e.Nachname,
    e.Namenserw,
    e.VerbundNr,
    e.Sortierung1,
    e.Sortierung2,
    e.Sortierung3,
    CASE WHEN e.DoUseAdresseOriginal THEN e.AdresseOriginal ELSE e.Adresse END AS Adresse,
    dk.DokumentKundeLnr,
    dk.KundePersnr,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Personennummer ELSE k.KundePersonennr END AS KundePersonennr,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Anrede ELSE k.Anrede END AS KundeAnrede,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Titel ELSE k.Titel END AS KundeTitel,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Vorname ELSE k.Vorname END AS KundeVorname,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Nachname ELSE k.Nachname END AS KundeNachname,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Namenserw ELSE k.Namenserw END AS KundeNamenserw,
    dk.NichtDruckbar AS KundeNichtDruckbar,
    dk.KDBeraternr,
    dk.KDSBNr,
    u.Lnr,
    u.Unterlagentext,
    u.Stichtag,
    u.StichtagDate,
    u.Mahnstufe,
    u.Ersetzt,
    u.ErsetztManuell
FROM Dokument d
INNER JOIN Aktion a ON a.Aktionsnummer = d.Aktionsnummer
INNER JOIN DokumentKunde dk ON dk.DokumentID = d.DokumentID
LEFT JOIN DokumentKundeUnterlagen u ON u.DokumentID = dk.DokumentID AND u.DokumentKundeLnr = dk.DokumentKundeLnr AND u.Ersetzt = FALSE AND u.ErsetztManuell = FALSE
LEFT JOIN Empfaenger e ON e.EmpfPersnr = d.EmpfPersnr AND e.EmpfAdressID = d.EmpfAdressID
LEFT JOIN Kunde k ON k.KundePersnr = dk.KundePersnr
LEFT JOIN Vorlage v ON v.Vorlagenr = d.Vorlagenr
LEFT JOIN Berater b ON b.Beraternr = CASE WHEN dk.KDBeraternr > 0 THEN dk.KDBeraternr ELSE d.Beraternr END
WHERE d.NichtDruckbar = FALSE AND dk.NichtDruckbar = FALSE;

-- By customer: the list person is the customer's clerk, or the letter's clerk when the customer
-- row names none.
CREATE VIEW vSachbearbeiterlisteKD AS
SELECT
    d.Aktionsnummer,
    a.Aktionname,
    a.Datum AS AktionDatum,
    CASE WHEN dk.KDSBNr > 0 THEN dk.KDSBNr ELSE d.Sachbearbeiternr END AS Beraternr,
    b.EMPF_GST,
    b.EMPF_SC,
    b.EMPF_BP,
    b.Ber_Anrede,
    b.Ber_Titel,
    b.Ber_Vorname,
    b.Ber_Name,
    b.Ber_Telefon,
    b.Ber_E_Mail,
    d.DokumentID,
    d.Vorlagenr,
    v.Vorlagename,
    v.Brieftyp,
    d.EinzelSammel,
    d.Briefdatum,
    d.Beraternr AS DokBeraternr,
    d.Sachbearbeiternr AS DokSachbearbeiternr,
    d.Gedruckt,
    d.NichtDruckbar,
    d.EMailGesendet,
    d.AnzahlSeiten,
    d.IDPapierkategorie,
    d.Dokumentname,
    d.EmpfPersnr,
    d.EmpfAdressID,
    e.Personennummer,
    e.Anrede,
    e.Titel,
    e.Vorname,
    e.Nachname,
    e.Namenserw,
    e.VerbundNr,
    e.Sortierung1,
    e.Sortierung2,
    e.Sortierung3,
    CASE WHEN e.DoUseAdresseOriginal THEN e.AdresseOriginal ELSE e.Adresse END AS Adresse,
    dk.DokumentKundeLnr,
    dk.KundePersnr,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Personennummer ELSE k.KundePersonennr END AS KundePersonennr,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Anrede ELSE k.Anrede END AS KundeAnrede,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Titel ELSE k.Titel END AS KundeTitel,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Vorname ELSE k.Vorname END AS KundeVorname,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Nachname ELSE k.Nachname END AS KundeNachname,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Namenserw ELSE k.Namenserw END AS KundeNamenserw,
    dk.NichtDruckbar AS KundeNichtDruckbar,
    dk.KDBeraternr,
    dk.KDSBNr,
    u.Lnr,
    u.Unterlagentext,
    u.Stichtag,
    u.StichtagDate,
    u.Mahnstufe,
    u.Ersetzt,
    u.ErsetztManuell
FROM Dokument d
INNER JOIN Aktion a ON a.Aktionsnummer = d.Aktionsnummer
INNER JOIN DokumentKunde dk ON dk.DokumentID = d.DokumentID
LEFT JOIN DokumentKundeUnterlagen u ON u.DokumentID = dk.DokumentID AND u.DokumentKundeLnr = dk.DokumentKundeLnr AND u.Ersetzt = FALSE AND u.ErsetztManuell = FALSE
LEFT JOIN Empfaenger e ON e.EmpfPersnr = d.EmpfPersnr AND e.EmpfAdressID = d.EmpfAdressID
LEFT JOIN Kunde k ON k.KundePersnr = dk.KundePersnr
LEFT JOIN Vorlage v ON v.Vorlagenr = d.Vorlagenr
LEFT JOIN Berater b ON b.Beraternr = CASE WHEN dk.KDSBNr > 0 THEN dk.KDSBNr ELSE d.Sachbearbeiternr END
WHERE d.NichtDruckbar = FALSE AND dk.NichtDruckbar = FALSE;

-- Tax-adviser enclosure list of a letter: its unblocked customers with the papers that the
-- letter prints (neither replaced nor suppressed by hand); nothing for a blocked letter.
CREATE VIEW vStBListe AS
SELECT
    d.Aktionsnummer,
    a.Aktionname,
    a.Datum AS AktionDatum,
    d.Beraternr AS Beraternr,
    b.EMPF_GST,
    b.EMPF_SC,
    b.EMPF_BP,
    b.Ber_Anrede,
    b.Ber_Titel,
    b.Ber_Vorname,
    b.Ber_Name,
    b.Ber_Telefon,
    b.Ber_E_Mail,
    d.DokumentID,
    d.Vorlagenr,
    v.Vorlagename,
    v.Brieftyp,
    d.EinzelSammel,
    d.Briefdatum,
    d.Beraternr AS DokBeraternr,
    d.Sachbearbeiternr AS DokSachbearbeiternr,
    d.Gedruckt,
    d.NichtDruckbar,
    d.EMailGesendet,
    d.AnzahlSeiten,
    d.IDPapierkategorie,
    d.Dokumentname,
    d.EmpfPersnr,
    d.EmpfAdressID,
    e.Personennummer,
    e.Anrede,
    e.Titel,
    e.Vorname,
    e.Nachname,
    e.Namenserw,
    e.VerbundNr,
    e.Sortierung1,
    e.Sortierung2,
    e.Sortierung3,
    CASE WHEN e.DoUseAdresseOriginal THEN e.AdresseOriginal ELSE e.Adresse END AS Adresse,
    dk.DokumentKundeLnr,
    dk.KundePersnr,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Personennummer ELSE k.KundePersonennr END AS KundePersonennr,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Anrede ELSE k.Anrede END AS KundeAnrede,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Titel ELSE k.Titel END AS KundeTitel,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Vorname ELSE k.Vorname END AS KundeVorname,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Nachname ELSE k.Nachname END AS KundeNachname,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Namenserw ELSE k.Namenserw END AS KundeNamenserw,
    dk.NichtDruckbar AS KundeNichtDruckbar,
    dk.KDBeraternr,
    dk.KDSBNr,
    u.Lnr,
    u.Unterlagentext,
    u.Stichtag,
    u.StichtagDate,
    u.Mahnstufe,
    u.Ersetzt,
    u.ErsetztManuell
FROM Dokument d
INNER JOIN Aktion a ON a.Aktionsnummer = d.Aktionsnummer
INNER JOIN DokumentKunde dk ON dk.DokumentID = d.DokumentID
LEFT JOIN DokumentKundeUnterlagen u ON u.DokumentID = dk.DokumentID AND u.DokumentKundeLnr = dk.DokumentKundeLnr AND u.Ersetzt = FALSE AND u.ErsetztManuell = FALSE
LEFT JOIN Empfaenger e ON e.EmpfPersnr = d.EmpfPersnr AND e.EmpfAdressID = d.EmpfAdressID
LEFT JOIN Kunde k ON k.KundePersnr = dk.KundePersnr
LEFT JOIN Vorlage v ON v.Vorlagenr = d.Vorlagenr
LEFT JOIN Berater b ON b.Beraternr = d.Beraternr
WHERE d.NichtDruckbar = FALSE AND dk.NichtDruckbar = FALSE;

-- Papers removed as replaced, by the responsible adviser (the customer's adviser, else the
-- letter's): BerNrListe and BerNameListe name him, NameListe the customer (or the recipient
-- where the letter has no customer of its own). Blocked letters and customers are left out.
CREATE VIEW vUnterlagenErsetzt AS
SELECT
    d.Aktionsnummer,
    a.Aktionname,
    a.Datum AS AktionDatum,
    CASE WHEN dk.KDBeraternr > 0 THEN dk.KDBeraternr ELSE d.Beraternr END AS Beraternr,
    b.EMPF_GST,
    b.EMPF_SC,
    b.EMPF_BP,
    b.Ber_Anrede,
    b.Ber_Titel,
    b.Ber_Vorname,
    b.Ber_Name,
    b.Ber_Telefon,
    b.Ber_E_Mail,
    d.DokumentID,
    d.Vorlagenr,
    v.Vorlagename,
    v.Brieftyp,
    d.EinzelSammel,
    d.Briefdatum,
    d.Beraternr AS DokBeraternr,
    d.Sachbearbeiternr AS DokSachbearbeiternr,
    d.Gedruckt,
    d.NichtDruckbar,
    d.EMailGesendet,
    d.AnzahlSeiten,
    d.IDPapierkategorie,
    d.Dokumentname,
    d.EmpfPersnr,
    d.EmpfAdressID,
    e.Personennummer,
    e.Anrede,
    e.Titel,
    e.Vorname,
    e.Nachname,
    e.Namenserw,
    e.VerbundNr,
    e.Sortierung1,
    e.Sortierung2,
    e.Sortierung3,
    CASE WHEN e.DoUseAdresseOriginal THEN e.AdresseOriginal ELSE e.Adresse END AS Adresse,
    dk.DokumentKundeLnr,
    dk.KundePersnr,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Personennummer ELSE k.KundePersonennr END AS KundePersonennr,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Anrede ELSE k.Anrede END AS KundeAnrede,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Titel ELSE k.Titel END AS KundeTitel,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Vorname ELSE k.Vorname END AS KundeVorname,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Nachname ELSE k.Nachname END AS KundeNachname,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Namenserw ELSE k.Namenserw END AS KundeNamenserw,
    dk.NichtDruckbar AS KundeNichtDruckbar,
    dk.KDBeraternr,
    dk.KDSBNr,
    u.Lnr,
    u.Unterlagentext,
    u.Stichtag,
    u.StichtagDate,
    u.Mahnstufe,
    u.Ersetzt,
    u.ErsetztManuell,
    CASE WHEN dk.KDBeraternr > 0 THEN dk.KDBeraternr ELSE d.Beraternr END AS BerNrListe,
    CASE WHEN TRIM(COALESCE(b.Ber_Vorname, '')) = '' THEN b.Ber_Name ELSE b.Ber_Name || ', ' || b.Ber_Vorname END AS BerNameListe,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000'
        THEN CASE WHEN TRIM(COALESCE(e.Vorname, '')) = '' THEN e.Nachname ELSE e.Nachname || ', ' || e.Vorname END
        ELSE CASE WHEN TRIM(COALESCE(k.Vorname, '')) = '' THEN k.Nachname ELSE k.Nachname || ', ' || k.Vorname END
    END AS NameListe
FROM Dokument d
INNER JOIN Aktion a ON a.Aktionsnummer = d.Aktionsnummer
INNER JOIN DokumentKunde dk ON dk.DokumentID = d.DokumentID
INNER JOIN DokumentKundeUnterlagen u ON u.DokumentID = dk.DokumentID AND u.DokumentKundeLnr = dk.DokumentKundeLnr
LEFT JOIN Empfaenger e ON e.EmpfPersnr = d.EmpfPersnr AND e.EmpfAdressID = d.EmpfAdressID
LEFT JOIN Kunde k ON k.KundePersnr = dk.KundePersnr
LEFT JOIN Vorlage v ON v.Vorlagenr = d.Vorlagenr
LEFT JOIN Berater b ON b.Beraternr = CASE WHEN dk.KDBeraternr > 0 THEN dk.KDBeraternr ELSE d.Beraternr END
WHERE u.Ersetzt = TRUE AND d.NichtDruckbar = FALSE AND dk.NichtDruckbar = FALSE;

-- Routing list: every unblocked letter customer of an unblocked letter whose letter adviser or
-- clerk, or whose own adviser or clerk, was redirected (a previous number, column ending in
-- Alt, of 0 or more), with the names of the current and the previous advisers. A previous
-- number stays empty where there was none.
CREATE VIEW VBeraterRouting AS
SELECT
    d.Aktionsnummer,
    a.Aktionname,
    a.Datum AS AktionDatum,
    d.DokumentID,
    d.EinzelSammel,
    d.Vorlagenr,
    v.Vorlagename,
    d.EmpfPersnr,
    d.EmpfAdressID,
    e.Personennummer,
    e.Anrede,
    e.Titel,
    e.Vorname,
    e.Nachname,
    e.Namenserw,
    e.VerbundNr,
    d.Beraternr,
    b.Ber_Name,
    b.Ber_Vorname,
    CASE WHEN d.BeraternrAlt >= 0 THEN d.BeraternrAlt END AS BeraternrAlt,
    ba.Ber_Name AS Ber_NameAlt,
    ba.Ber_Vorname AS Ber_VornameAlt,
    d.Sachbearbeiternr,
    s.Ber_Name AS SB_Name,
    s.Ber_Vorname AS SB_Vorname,
    CASE WHEN d.SachbearbeiternrAlt >= 0 THEN d.SachbearbeiternrAlt END AS SachbearbeiternrAlt,
    sa.Ber_Name AS SB_NameAlt,
    sa.Ber_Vorname AS SB_VornameAlt,
    dk.DokumentKundeLnr,
    dk.KundePersnr,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Vorname ELSE k.Vorname END AS KundeVorname,
    CASE WHEN dk.KundePersnr = '0001-01-01-00.00.00.020000' THEN e.Nachname ELSE k.Nachname END AS KundeNachname,
    dk.KDBeraternr,
    kb.Ber_Name AS KD_Ber_Name,
    kb.Ber_Vorname AS KD_Ber_Vorname,
    CASE WHEN dk.KDBeraternrAlt >= 0 THEN dk.KDBeraternrAlt END AS KDBeraternrAlt,
    kba.Ber_Name AS KD_Ber_NameAlt,
    kba.Ber_Vorname AS KD_Ber_VornameAlt,
    dk.KDSBNr,
    CASE WHEN dk.KDSBNrAlt >= 0 THEN dk.KDSBNrAlt END AS KDSBNrAlt
FROM Dokument d
INNER JOIN Aktion a ON a.Aktionsnummer = d.Aktionsnummer
INNER JOIN DokumentKunde dk ON dk.DokumentID = d.DokumentID
LEFT JOIN Empfaenger e ON e.EmpfPersnr = d.EmpfPersnr AND e.EmpfAdressID = d.EmpfAdressID
LEFT JOIN Kunde k ON k.KundePersnr = dk.KundePersnr
LEFT JOIN Vorlage v ON v.Vorlagenr = d.Vorlagenr
LEFT JOIN Berater b ON b.Beraternr = d.Beraternr
LEFT JOIN Berater ba ON ba.Beraternr = d.BeraternrAlt
LEFT JOIN Berater s ON s.Beraternr = d.Sachbearbeiternr
LEFT JOIN Berater sa ON sa.Beraternr = d.SachbearbeiternrAlt
LEFT JOIN Berater kb ON kb.Beraternr = dk.KDBeraternr
LEFT JOIN Berater kba ON kba.Beraternr = dk.KDBeraternrAlt
WHERE d.NichtDruckbar = FALSE AND dk.NichtDruckbar = FALSE
  AND (COALESCE(d.BeraternrAlt, -1) >= 0
   OR COALESCE(d.SachbearbeiternrAlt, -1) >= 0
   OR COALESCE(dk.KDBeraternrAlt, -1) >= 0
   OR COALESCE(dk.KDSBNrAlt, -1) >= 0);
