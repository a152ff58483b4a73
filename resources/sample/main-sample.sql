-- Kelmirad sample main database: seed rows, for main schema version "140960".
-- Conventions: one statement per block, closed by a semicolon at the end of its last line, whole-line comments only.
-- No Ini rows here: the program writes the version and settings rows itself.

-- Default branch, default adviser 999/99/99 and default clerk 999/99/98
INSERT INTO GST (
    EMPF_GST, GST_Bezeichnung_lang, GST_Bezeichnung_kurz
) VALUES (
    999, 'Standardgeschäftsstelle', 'Standardgeschäftsstelle'
);

INSERT INTO Berater (
    EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname
) VALUES (
    999, 99, 99, 9999999, 'Berater', 'Standard'
);

INSERT INTO Berater (
    EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname
) VALUES (
    999, 99, 98, 9999998, 'Sachbearbeiter', 'Standard'
);

-- Paper categories: one sheet, and up to 999 sheets
INSERT INTO Papierkategorie (
    IDPapierkategorie, Bezeichnung, MaxSeiten
) VALUES (
    1, 'einseitig', 1
);

INSERT INTO Papierkategorie (
    IDPapierkategorie, Bezeichnung, MaxSeiten
) VALUES (
    2, 'mehrseitig', 999
);

-- The data center relies on profile 1 "Standard". Its value rows are written by the program
-- (the sort column lists hold semicolons, which this file cannot carry).
INSERT INTO DCProfilKopf (
    Profilnummer, Profilname, Status
) VALUES (
    1, 'Standard', 1
);

-- Placeholder catalogue: the names the template inventory looks for.
-- Kategorie 1 Brief, 2 Berater, 3 Variable.
INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Brief_Datum', 'Briefdatum', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Zusatzinfo', 'Zusatzinformation zum Brief', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Zusatzwert', 'Zusatzwert', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Spk_Name', 'Name des Instituts', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Anrede', 'Anrede des Empfängers', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Adresse', 'Anschrift des Empfängers', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Titel', 'Titel des Empfängers', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Empf_Vorname', 'Vorname des Empfängers', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Name', 'Nachname des Empfängers', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Empf_Namenserw', 'Namenserweiterung des Empfängers', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('EMPF_PERSONEN_NR', 'Personennummer des Empfängers', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('VERBUNDNR', 'Verbundnummer des Empfängers', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Briefanrede_1', 'Briefanrede, erste Zeile', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Briefanrede_2', 'Briefanrede, zweite Zeile', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('EMPF_ERG', 'Ergänzungsfeld zum Empfänger', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('§18_KUNDE_ANREDE', 'Anrede des Kunden', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('§18_KUNDE_TITEL', 'Titel des Kunden', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('§18_KUNDE_VORNAME', 'Vorname des Kunden', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('§18_KUNDE_NAME', 'Nachname des Kunden', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('§18_KUNDE_NAMENSER', 'Namenserweiterung des Kunden', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('§18_KUNDE_PERSONEN_NR', 'Personennummer des Kunden', 1);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Empf_GST', 'Geschäftsstelle des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Empf_SC', 'Service-Center des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Empf_BP', 'Beraterplatz des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Ber_OE', 'OE des Beraters (GGG SS BB)', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Beraternr', 'Beraternummer (GGG SS BB)', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Beratername', 'Vor- und Nachname des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Ber_Name', 'Nachname des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Ber_Vorname', 'Vorname des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Ber_Titel', 'Titel des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Ber_Anrede', 'Anrede des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Ber_Kopfstelle', 'Kopfstelle des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Ber_Servicecenter', 'Service-Center des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Ber_Telefon', 'Telefon des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Ber_Telefax', 'Telefax des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Ber_E_Mail', 'E-Mail des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Ber_E_Mail2', 'Beratermail 2', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Ber_Online', 'Internetadresse des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Ber_Funktion', 'Funktion des Beraters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Sachbearbeitername', 'Vor- und Nachname des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_GST', 'Geschäftsstelle des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_SC', 'Service-Center des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_BP', 'Platz des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_OE', 'OE des Sachbearbeiters (GGG SS BB)', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_Name', 'Nachname des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_Vorname', 'Vorname des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_Titel', 'Titel des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_Anrede', 'Anrede des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_Kopfstelle', 'Kopfstelle des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_Servicecenter', 'Service-Center des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_Telefon', 'Telefon des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_Telefax', 'Telefax des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_VTel', 'Text "Tel.:" vor dem Telefon des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_VFax', 'Text "Fax:" vor dem Telefax des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_E_Mail', 'E-Mail des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_Online', 'Internetadresse des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('SB_Funktion', 'Funktion des Sachbearbeiters', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('GST_Bezeichnung_lang', 'Name der Geschäftsstelle', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('GST_Bezeichnung_kurz', 'Kurzname der Geschäftsstelle', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('GST_Strasse', 'Straße der Geschäftsstelle', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('GST_Haus_Nr', 'Hausnummer der Geschäftsstelle', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('GST_Postleitzahl', 'Postleitzahl der Geschäftsstelle', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('GST_Ort', 'Ort der Geschäftsstelle', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('GST_Telefon', 'Telefon der Geschäftsstelle', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('GST_Fax', 'Telefax der Geschäftsstelle', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('GST_E_Mail', 'E-Mail der Geschäftsstelle', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('GST_Online', 'Internetadresse der Geschäftsstelle', 2);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Variable1', 'Variable 1 (nur bei Anrede Firma)', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Variable2', 'Variable 2', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Variable3', 'Variable 3', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Variable4', 'Variable 4', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Variable5', 'Variable 5', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Datum1', 'Datum 1 des Laufs', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Datum2', 'Datum 2 des Laufs', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Datum3', 'Datum 3 des Laufs', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('MEMO', 'Memo zum Dokument', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Infotext', 'Textbaustein für Unterlagen', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Infotext2', 'Textbaustein für Unterlagen', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Infotext3', 'Textbaustein für Unterlagen', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Infotext4', 'Textbaustein für Unterlagen', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Infotext5', 'Textbaustein für Unterlagen', 3);

INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('Infotext6', 'Textbaustein für Unterlagen', 3);

-- Demo branch 995 with two private-customer advisers, a business-customer adviser and two
-- clerks; a test run copies them into GST and Berater again
INSERT INTO GSTDemo (
    EMPF_GST, GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl,
    GST_Ort, GST_Telefon, GST_Fax, GST_E_Mail, GST_Online
) VALUES (
    995, 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz', '12', '34117', 'Musterstadt',
    '0561 7004-0', '0561 7004-999', 'koenigsplatz@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de'
);

INSERT INTO BeraterDemo (
    EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_Anrede, Ber_Kopfstelle,
    Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, Ber_Username
) VALUES (
    995, 0, 1, 9950001, 'Hoffmann', 'Sabine', 'Frau', 'Marktfolge Kredit', 'Kreditservice',
    '0561 7004-1001', '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Sachbearbeiterin Kreditservice', '995 00 01'
);

INSERT INTO BeraterDemo (
    EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_Anrede, Ber_Kopfstelle,
    Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, Ber_Username
) VALUES (
    995, 0, 2, 9950002, 'Öztürk', 'Deniz', 'Herr', 'Marktfolge Kredit', 'Kreditservice',
    '0561 7004-1002', '0561 7004-1099', 'deniz.oeztuerk@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Sachbearbeiter Kreditservice', '995 00 02'
);

INSERT INTO BeraterDemo (
    EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_Anrede, Ber_Kopfstelle,
    Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, Ber_Username
) VALUES (
    995, 1, 1, 9950101, 'Krüger', 'Jürgen', 'Herr', 'Privatkunden', 'Beratungscenter Königsplatz',
    '0561 7004-1101', '0561 7004-1199', 'juergen.krueger@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Privatkundenberater', '995 01 01'
);

INSERT INTO BeraterDemo (
    EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_Anrede, Ber_Kopfstelle,
    Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, Ber_Username
) VALUES (
    995, 1, 2, 9950102, 'Schäfer', 'Anja', 'Frau', 'Privatkunden', 'Beratungscenter Königsplatz',
    '0561 7004-1102', '0561 7004-1199', 'anja.schaefer@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Privatkundenberaterin', '995 01 02'
);

INSERT INTO BeraterDemo (
    EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_Titel, Ber_Anrede, Ber_Kopfstelle,
    Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, Ber_Username
) VALUES (
    995, 2, 1, 9950201, 'Weiß', 'Matthias', 'Dr.', 'Herr', 'Firmenkunden', 'Firmenkundencenter Nord',
    '0561 7004-1201', '0561 7004-1299', 'matthias.weiss@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Firmenkundenberater', '995 02 01'
);

-- Every demo adviser and clerk signs with the sample signature of the template folder's
-- "Unterschrift" (a closing text and a signature picture)
UPDATE BeraterDemo SET Ber_Unterschrift1 = 'Unterschrift.docx', Ber_UGrafik1 = 'Unterschrift.png';

-- The paper catalogue of the sample delivery: annual accounts and tax papers bring the sample
-- info texts of the template folder's "Infotext"; the other papers are added by the first run
INSERT INTO Unterlagentexte (Unterlagentext, Stichtag, Infotext) VALUES ('Jahresabschluss%', 'per @@', 'Hinweis Jahresabschluss.docx');
INSERT INTO Unterlagentexte (Unterlagentext, Stichtag, Infotext) VALUES ('BWA%', 'per @@', 'Hinweis Jahresabschluss.docx');
INSERT INTO Unterlagentexte (Unterlagentext, Stichtag, Infotext) VALUES ('Summen- und Saldenliste', 'per @@', 'Hinweis Jahresabschluss.docx');
INSERT INTO Unterlagentexte (Unterlagentext, Stichtag, Infotext) VALUES ('Einkommensteuer%', 'per @@', 'Hinweis Steuerunterlagen.docx');
INSERT INTO Unterlagentexte (Unterlagentext, Stichtag, Infotext) VALUES ('Einnahmen-Überschuss-Rechnung%', 'per @@', 'Hinweis Steuerunterlagen.docx');

-- The demo branch, advisers and clerks work for the institute as well: the letters of the sample
-- delivery go to them and not to the default adviser
INSERT INTO GST (
    EMPF_GST, GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl,
    GST_Ort, GST_Telefon, GST_Fax, GST_E_Mail, GST_Online
) SELECT
    EMPF_GST, GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl,
    GST_Ort, GST_Telefon, GST_Fax, GST_E_Mail, GST_Online
FROM GSTDemo;

INSERT INTO Berater (
    EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_Titel, Ber_Anrede, Ber_Kopfstelle,
    Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, Ber_Username,
    Ber_Unterschrift1, Ber_UGrafik1
) SELECT
    EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_Titel, Ber_Anrede, Ber_Kopfstelle,
    Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, Ber_Username,
    Ber_Unterschrift1, Ber_UGrafik1
FROM BeraterDemo;

-- Demo host letters for the test-data editor: one single letter and a collective letter of
-- three rows (customer 1, customer 2 and a third customer row). The customer columns are kept
-- under both prefixes, the key dates of papers 1 to 4 in STICHTAG_01 to STICHTAG_04.
INSERT INTO ZOZ18EinzelbriefDemo (
    ID, BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, EMPF_VORNAME,
    NAME, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, EMPF_STRASSE,
    EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND, §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE, §18_KUNDE_VORNAME,
    §18_KUNDE_NAME, §18_KUNDE_PERSONEN_NR, EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST,
    KD_SC, KD_BP, KD_SB_GST, KD_SB_SC, KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Anrede, Ber_Kopfstelle,
    Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, SB_Vorname,
    SB_Name, SB_Anrede, SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online,
    SB_Funktion, GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl,
    GST_Ort, GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02, K18_KUNDE_PERS_NR,
    K18_KUNDE_ANREDE, K18_KUNDE_VORNAME, K18_KUNDE_NAME, K18_KUNDE_PERSONEN_NR, STICHTAG_01, STICHTAG_02
) VALUES (
    1, 'EINZELBRIEF', '2024-06-03 00:00:00', '0001-01-01-00.00.00.800001', '9900000001',
    '0001-01-01-00.00.00.700001', 'Herrn', 'Jürgen', 'Mustermann', 'Jürgen Mustermann', 'Musterweg 1',
    '34117 Musterstadt', 'Sehr geehrter Herr Mustermann,', 'Musterweg', '1', '34117', 'Musterstadt',
    'Deutschland', '0001-01-01-00.00.00.900001', 'Frau', 'Erika', 'Mustermann', '9900000011', 995, 1, 1,
    995, 0, 1, 995, 1, 1, 995, 0, 1, 'Jürgen', 'Krüger', 'Herr', 'Privatkunden',
    'Beratungscenter Königsplatz', '0561 7004-1101', '0561 7004-1199',
    'juergen.krueger@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Privatkundenberater',
    'Sabine', 'Hoffmann', 'Frau', 'Marktfolge Kredit', 'Kreditservice', '0561 7004-1001',
    '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz',
    '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Einkommensteuerbescheid 2023', 'Selbstauskunft', '0001-01-01-00.00.00.900001', 'Frau', 'Erika',
    'Mustermann', '9900000011', '31.12.2023', '31.05.2024'
);

INSERT INTO ZOZ18SammelbriefDemo (
    ID, BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, NAME,
    EMPF_NAMENSERW, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, EMPF_STRASSE,
    EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND, §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE, §18_KUNDE_VORNAME,
    §18_KUNDE_NAME, §18_KUNDE_PERSONEN_NR, EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST,
    KD_SC, KD_BP, KD_SB_GST, KD_SB_SC, KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Titel, Ber_Anrede,
    Ber_Kopfstelle, Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion,
    SB_Vorname, SB_Name, SB_Anrede, SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail,
    SB_Online, SB_Funktion, GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr,
    GST_Postleitzahl, GST_Ort, GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02,
    K18_KUNDE_PERS_NR, K18_KUNDE_ANREDE, K18_KUNDE_VORNAME, K18_KUNDE_NAME, K18_KUNDE_PERSONEN_NR,
    STICHTAG_01, STICHTAG_02
) VALUES (
    1, 'SAMMELBRIEF', '2024-06-03 00:00:00', '0001-01-01-00.00.00.800002', '9900000002',
    '0001-01-01-00.00.00.700002', 'Firma', 'Steuerbüro Musterberater', 'GmbH',
    'Steuerbüro Musterberater GmbH', 'Prüfstraße 8', '34117 Musterstadt',
    'Sehr geehrte Damen und Herren,', 'Prüfstraße', '8', '34117', 'Musterstadt', 'Deutschland',
    '0001-01-01-00.00.00.900002', 'Herrn', 'Hans', 'Müller', '9900000012', 995, 2, 1, 995, 0, 1, 995, 2,
    1, 995, 0, 1, 'Matthias', 'Weiß', 'Dr.', 'Herr', 'Firmenkunden', 'Firmenkundencenter Nord',
    '0561 7004-1201', '0561 7004-1299', 'matthias.weiss@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Firmenkundenberater', 'Sabine', 'Hoffmann', 'Frau',
    'Marktfolge Kredit', 'Kreditservice', '0561 7004-1001', '0561 7004-1099',
    'sabine.hoffmann@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz',
    '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Jahresabschluss 2023',
    'BWA 04/2024', '0001-01-01-00.00.00.900002', 'Herrn', 'Hans', 'Müller', '9900000012', '31.12.2023',
    '30.04.2024'
);

INSERT INTO ZOZ18SammelbriefDemo (
    ID, BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, NAME,
    EMPF_NAMENSERW, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, EMPF_STRASSE,
    EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND, §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE, §18_KUNDE_VORNAME,
    §18_KUNDE_NAME, §18_KUNDE_PERSONEN_NR, EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST,
    KD_SC, KD_BP, KD_SB_GST, KD_SB_SC, KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Titel, Ber_Anrede,
    Ber_Kopfstelle, Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion,
    SB_Vorname, SB_Name, SB_Anrede, SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail,
    SB_Online, SB_Funktion, GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr,
    GST_Postleitzahl, GST_Ort, GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02,
    K18_KUNDE_PERS_NR, K18_KUNDE_ANREDE, K18_KUNDE_VORNAME, K18_KUNDE_NAME, K18_KUNDE_PERSONEN_NR,
    STICHTAG_01, STICHTAG_02
) VALUES (
    2, 'SAMMELBRIEF', '2024-06-03 00:00:00', '0001-01-01-00.00.00.800002', '9900000002',
    '0001-01-01-00.00.00.700002', 'Firma', 'Steuerbüro Musterberater', 'GmbH',
    'Steuerbüro Musterberater GmbH', 'Prüfstraße 8', '34117 Musterstadt',
    'Sehr geehrte Damen und Herren,', 'Prüfstraße', '8', '34117', 'Musterstadt', 'Deutschland',
    '0001-01-01-00.00.00.900003', 'Frau', 'Grete', 'Schäfer', '9900000013', 995, 2, 1, 995, 0, 1, 995, 2,
    1, 995, 0, 1, 'Matthias', 'Weiß', 'Dr.', 'Herr', 'Firmenkunden', 'Firmenkundencenter Nord',
    '0561 7004-1201', '0561 7004-1299', 'matthias.weiss@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Firmenkundenberater', 'Sabine', 'Hoffmann', 'Frau',
    'Marktfolge Kredit', 'Kreditservice', '0561 7004-1001', '0561 7004-1099',
    'sabine.hoffmann@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz',
    '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Einkommensteuerbescheid 2023', 'Vermögensaufstellung', '0001-01-01-00.00.00.900003', 'Frau',
    'Grete', 'Schäfer', '9900000013', '31.12.2023', '31.12.2023'
);

INSERT INTO ZOZ18SammelbriefDemo (
    ID, BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, NAME,
    EMPF_NAMENSERW, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, EMPF_STRASSE,
    EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND, §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE, §18_KUNDE_NAME,
    §18_KUNDE_NAMENSER, §18_KUNDE_PERSONEN_NR, EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST,
    KD_SC, KD_BP, KD_SB_GST, KD_SB_SC, KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Titel, Ber_Anrede,
    Ber_Kopfstelle, Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion,
    SB_Vorname, SB_Name, SB_Anrede, SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail,
    SB_Online, SB_Funktion, GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr,
    GST_Postleitzahl, GST_Ort, GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01,
    K18_KUNDE_PERS_NR, K18_KUNDE_ANREDE, K18_KUNDE_NAME, K18_KUNDE_NAMENSER, K18_KUNDE_PERSONEN_NR,
    STICHTAG_01
) VALUES (
    3, 'SAMMELBRIEF', '2024-06-03 00:00:00', '0001-01-01-00.00.00.800002', '9900000002',
    '0001-01-01-00.00.00.700002', 'Firma', 'Steuerbüro Musterberater', 'GmbH',
    'Steuerbüro Musterberater GmbH', 'Prüfstraße 8', '34117 Musterstadt',
    'Sehr geehrte Damen und Herren,', 'Prüfstraße', '8', '34117', 'Musterstadt', 'Deutschland',
    '0001-01-01-00.00.00.900004', 'Firma', 'Musterbau', 'GmbH', '9900000014', 995, 2, 1, 995, 0, 1, 995,
    2, 1, 995, 0, 1, 'Matthias', 'Weiß', 'Dr.', 'Herr', 'Firmenkunden', 'Firmenkundencenter Nord',
    '0561 7004-1201', '0561 7004-1299', 'matthias.weiss@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Firmenkundenberater', 'Sabine', 'Hoffmann', 'Frau',
    'Marktfolge Kredit', 'Kreditservice', '0561 7004-1001', '0561 7004-1099',
    'sabine.hoffmann@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz',
    '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Jahresabschluss 2023',
    '0001-01-01-00.00.00.900004', 'Firma', 'Musterbau', 'GmbH', '9900000014', '31.12.2023'
);
