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
