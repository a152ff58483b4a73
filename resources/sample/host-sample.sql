-- Kelmirad sample host database: letters of one host delivery, for main schema version "140960".
-- Conventions: one statement per block, closed by a semicolon at the end of its last line, whole-line comments only.
-- Six single letters, three collective letters (three, two and four customers) and their papers.
-- All units belong to the demo branch 995, letter date 03.06.2024. Person keys have the host
-- timestamp form, 0001-01-01-00.00.00.020000 is the host marker (no customer of its own, or no letter).

-- Single letters
-- Herr Dr. Müller, he is the customer himself (marker key)
INSERT INTO ZOZ18Einzelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, TITEL, EMPF_VORNAME,
    NAME, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, SORTIERUNG1,
    SORTIERUNG2, EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND, §18_KUNDE_PERS_NR, EMPF_GST,
    EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC, KD_SB_BP,
    Ber_Vorname, Ber_Name, Ber_Anrede, Ber_Kopfstelle, Ber_Servicecenter, Ber_Telefon, Ber_Telefax,
    Ber_E_Mail, Ber_Online, Ber_Funktion, SB_Vorname, SB_Name, SB_Anrede, SB_Kopfstelle,
    SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online, SB_Funktion, GST_Bezeichnung_lang,
    GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl, GST_Ort, GST_Telefon, GST_Fax,
    GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02, UNTERLAGE_03
) VALUES (
    'EINZELBRIEF', '2024-06-03 00:00:00', '1968-02-14-09.31.07.412003', '4711002345',
    '2011-05-19-14.02.33.100417', 'Herrn', 'Dr.', 'Klaus', 'Müller', 'Dr. Klaus Müller',
    'Lindenstraße 14', '34117 Kassel', 'Sehr geehrter Herr Dr. Müller,', '34117', 'Müller',
    'Lindenstraße', '14', '34117', 'Kassel', 'Deutschland', '0001-01-01-00.00.00.020000', 995, 1, 1, 995,
    0, 1, 995, 1, 1, 995, 0, 1, 'Jürgen', 'Krüger', 'Herr', 'Privatkunden',
    'Beratungscenter Königsplatz', '0561 7004-1101', '0561 7004-1199',
    'juergen.krueger@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Privatkundenberater',
    'Sabine', 'Hoffmann', 'Frau', 'Marktfolge Kredit', 'Kreditservice', '0561 7004-1001',
    '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz',
    '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Einkommensteuerbescheid 2022', 'Gehaltsnachweise', 'Selbstauskunft'
);

-- Frau Schröder, customer herself, papers keyed in the host's blank-and-colon form
INSERT INTO ZOZ18Einzelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, EMPF_VORNAME, NAME,
    ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, SORTIERUNG1, SORTIERUNG2,
    EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND, §18_KUNDE_PERS_NR, EMPF_GST, EMPF_SC,
    EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC, KD_SB_BP, Ber_Vorname,
    Ber_Name, Ber_Anrede, Ber_Kopfstelle, Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail,
    Ber_Online, Ber_Funktion, SB_Vorname, SB_Name, SB_Anrede, SB_Kopfstelle, SB_Servicecenter,
    SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online, SB_Funktion, GST_Bezeichnung_lang,
    GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl, GST_Ort, GST_Telefon, GST_Fax,
    GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02
) VALUES (
    'EINZELBRIEF', '2024-06-03 00:00:00', '1951-11-02-16.45.10.007851', '4711003876',
    '2009-08-03-10.20.45.330912', 'Frau', 'Ingrid', 'Schröder', 'Ingrid Schröder', 'Am Weinberg 3a',
    '34225 Baunatal', 'Sehr geehrte Frau Schröder,', '34225', 'Schröder', 'Am Weinberg', '3a', '34225',
    'Baunatal', 'Deutschland', '0001-01-01-00.00.00.020000', 995, 1, 2, 995, 0, 1, 995, 1, 2, 995, 0, 1,
    'Anja', 'Schäfer', 'Frau', 'Privatkunden', 'Beratungscenter Königsplatz', '0561 7004-1102',
    '0561 7004-1199', 'anja.schaefer@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Privatkundenberaterin', 'Sabine', 'Hoffmann', 'Frau', 'Marktfolge Kredit', 'Kreditservice',
    '0561 7004-1001', '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz',
    'GS Königsplatz', 'Königsplatz', '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Rentenbescheid',
    'Vermögensaufstellung'
);

-- A limited partnership whose name the host cut over two address lines
INSERT INTO ZOZ18Einzelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, ZUSATZINFO, ZUSATZWERT, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID,
    ANREDE, NAME, EMPF_NAMENSERW, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_3, ANSCHRIFT_ZEILE_4,
    ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, VERBUNDNR, SORTIERUNG1, SORTIERUNG2, EMPF_STRASSE, EMPF_HAUS_NR,
    EMPF_PLZ, EMPF_ORT, EMPF_LAND, §18_KUNDE_PERS_NR, EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP,
    KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC, KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Titel, Ber_Anrede,
    Ber_Kopfstelle, Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion,
    SB_Vorname, SB_Name, SB_Anrede, SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail,
    SB_Online, SB_Funktion, GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr,
    GST_Postleitzahl, GST_Ort, GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02,
    UNTERLAGE_03
) VALUES (
    'EINZELBRIEF', '2024-06-03 00:00:00', 'Betriebsmittelkredit', '150.000,00 EUR',
    '1994-07-01-08.00.12.554120', '4711009120', '2015-02-27-11.41.09.201334', 'Firma',
    'Nordhessische Landmaschinen Vertriebs', 'GmbH & Co. KG', 'Nordhessische Landmaschinen Vertrie-',
    'bs GmbH & Co. KG', 'Industriestraße 7', '34253 Lohfelden', 'Sehr geehrte Damen und Herren,',
    'V-0040711', '34253', 'Nordhessische Landmaschinen Vertriebs', 'Industriestraße', '7', '34253',
    'Lohfelden', 'Deutschland', '0001-01-01-00.00.00.020000', 995, 2, 1, 995, 0, 2, 995, 2, 1, 995, 0, 2,
    'Matthias', 'Weiß', 'Dr.', 'Herr', 'Firmenkunden', 'Firmenkundencenter Nord', '0561 7004-1201',
    '0561 7004-1299', 'matthias.weiss@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Firmenkundenberater', 'Deniz', 'Öztürk', 'Herr', 'Marktfolge Kredit', 'Kreditservice',
    '0561 7004-1002', '0561 7004-1099', 'deniz.oeztuerk@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Sachbearbeiter Kreditservice', 'Geschäftsstelle Königsplatz',
    'GS Königsplatz', 'Königsplatz', '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Jahresabschluss 2023',
    'BWA 04/2024', 'Summen- und Saldenliste'
);

-- Frau Brückner as guarantor, her son Björn the customer (papers under his key)
INSERT INTO ZOZ18Einzelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, EMPF_VORNAME, NAME,
    ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, SORTIERUNG1, SORTIERUNG2,
    EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND, §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE,
    §18_KUNDE_VORNAME, §18_KUNDE_NAME, §18_KUNDE_PERSONEN_NR, EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC,
    SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC, KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Anrede,
    Ber_Kopfstelle, Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion,
    SB_Vorname, SB_Name, SB_Anrede, SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail,
    SB_Online, SB_Funktion, GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr,
    GST_Postleitzahl, GST_Ort, GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02
) VALUES (
    'EINZELBRIEF', '2024-06-03 00:00:00', '1949-03-22-07.55.31.118007', '4711001144',
    '2003-10-14-09.12.50.440021', 'Frau', 'Käthe', 'Brückner', 'Käthe Brückner', 'Fuldaer Straße 45',
    '34233 Fuldatal', 'Sehr geehrte Frau Brückner,', '34233', 'Brückner', 'Fuldaer Straße', '45',
    '34233', 'Fuldatal', 'Deutschland', '1979-08-09-13.04.27.660312', 'Herrn', 'Björn', 'Brückner',
    '4711005578', 995, 1, 2, 995, 0, 1, 995, 1, 2, 995, 0, 1, 'Anja', 'Schäfer', 'Frau', 'Privatkunden',
    'Beratungscenter Königsplatz', '0561 7004-1102', '0561 7004-1199',
    'anja.schaefer@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Privatkundenberaterin',
    'Sabine', 'Hoffmann', 'Frau', 'Marktfolge Kredit', 'Kreditservice', '0561 7004-1001',
    '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz',
    '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Einkommensteuerbescheid 2023', 'Kontoauszüge Darlehenskonto'
);

-- Prof. Dr. Großmann with additional text and value
INSERT INTO ZOZ18Einzelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, ZUSATZINFO, ZUSATZWERT, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID,
    ANREDE, TITEL, EMPF_VORNAME, NAME, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5,
    BRIEFANREDE_1, SORTIERUNG1, SORTIERUNG2, EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND,
    §18_KUNDE_PERS_NR, EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST,
    KD_SB_SC, KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Anrede, Ber_Kopfstelle, Ber_Servicecenter,
    Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, SB_Vorname, SB_Name, SB_Anrede,
    SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online, SB_Funktion,
    GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl, GST_Ort,
    GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02
) VALUES (
    'EINZELBRIEF', '2024-06-03 00:00:00', 'Kreditlinie', '250.000,00 EUR', '1957-12-30-10.10.10.101010',
    '4711007701', '2018-06-11-15.33.02.008765', 'Herrn', 'Prof. Dr.', 'Hans-Peter', 'Großmann',
    'Prof. Dr. Hans-Peter Großmann', 'Goethestraße 27', '37073 Göttingen',
    'Sehr geehrter Herr Prof. Dr. Großmann,', '37073', 'Großmann', 'Goethestraße', '27', '37073',
    'Göttingen', 'Deutschland', '0001-01-01-00.00.00.020000', 995, 1, 1, 995, 0, 1, 995, 1, 1, 995, 0, 1,
    'Jürgen', 'Krüger', 'Herr', 'Privatkunden', 'Beratungscenter Königsplatz', '0561 7004-1101',
    '0561 7004-1199', 'juergen.krueger@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Privatkundenberater', 'Sabine', 'Hoffmann', 'Frau', 'Marktfolge Kredit', 'Kreditservice',
    '0561 7004-1001', '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz',
    'GS Königsplatz', 'Königsplatz', '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Vermögensaufstellung',
    'Mietverträge'
);

-- Frau Fußmann-Köhler with a post-office box supplement
INSERT INTO ZOZ18Einzelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, EMPF_VORNAME, NAME,
    ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, SORTIERUNG1, SORTIERUNG2,
    EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND, EMPF_POST_ERG_1, §18_KUNDE_PERS_NR,
    EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC,
    KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Anrede, Ber_Kopfstelle, Ber_Servicecenter, Ber_Telefon,
    Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, SB_Vorname, SB_Name, SB_Anrede, SB_Kopfstelle,
    SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online, SB_Funktion, GST_Bezeichnung_lang,
    GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl, GST_Ort, GST_Telefon, GST_Fax,
    GST_E_Mail, GST_Online, UNTERLAGE_01
) VALUES (
    'EINZELBRIEF', '2024-06-03 00:00:00', '1983-04-18-12.00.59.870004', '4711008214',
    '2020-01-08-08.47.16.519003', 'Frau', 'Renate', 'Fußmann-Köhler', 'Renate Fußmann-Köhler',
    'Hauptstraße 101', '36037 Fulda', 'Sehr geehrte Frau Fußmann-Köhler,', '36037', 'Fußmann-Köhler',
    'Hauptstraße', '101', '36037', 'Fulda', 'Deutschland', 'c/o Praxis Dr. Köhler',
    '0001-01-01-00.00.00.020000', 995, 1, 2, 995, 0, 2, 995, 1, 2, 995, 0, 2, 'Anja', 'Schäfer', 'Frau',
    'Privatkunden', 'Beratungscenter Königsplatz', '0561 7004-1102', '0561 7004-1199',
    'anja.schaefer@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Privatkundenberaterin',
    'Deniz', 'Öztürk', 'Herr', 'Marktfolge Kredit', 'Kreditservice', '0561 7004-1002', '0561 7004-1099',
    'deniz.oeztuerk@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiter Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz', '12',
    '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999', 'koenigsplatz@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Selbstauskunft'
);

-- A row that is no letter: its address key is the marker value
INSERT INTO ZOZ18Einzelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, EMPF_VORNAME, NAME,
    ANSCHRIFT_ZEILE_2, BRIEFANREDE_1, SORTIERUNG2, §18_KUNDE_PERS_NR, EMPF_GST, EMPF_SC, EMPF_BP, SB_GST,
    SB_SC, SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC, KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Anrede,
    Ber_Kopfstelle, Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion,
    SB_Vorname, SB_Name, SB_Anrede, SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail,
    SB_Online, SB_Funktion, GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr,
    GST_Postleitzahl, GST_Ort, GST_Telefon, GST_Fax, GST_E_Mail, GST_Online
) VALUES (
    'EINZELBRIEF', '2024-06-03 00:00:00', '1990-05-05-05.05.05.050505', '4711006633',
    '0001-01-01-00.00.00.020000', 'Herrn', 'Uwe', 'Jäger', 'Uwe Jäger', 'Sehr geehrter Herr Jäger,',
    'Jäger', '0001-01-01-00.00.00.020000', 995, 1, 1, 995, 0, 1, 995, 1, 1, 995, 0, 1, 'Jürgen',
    'Krüger', 'Herr', 'Privatkunden', 'Beratungscenter Königsplatz', '0561 7004-1101', '0561 7004-1199',
    'juergen.krueger@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Privatkundenberater',
    'Sabine', 'Hoffmann', 'Frau', 'Marktfolge Kredit', 'Kreditservice', '0561 7004-1001',
    '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz',
    '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de'
);

-- Collective letters: one row per customer of the same recipient address
-- Collective letter A: a tax-adviser firm with three clients of different advisers
INSERT INTO ZOZ18Sammelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, NAME,
    EMPF_NAMENSERW, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_3, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5,
    BRIEFANREDE_1, SORTIERUNG1, SORTIERUNG2, EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND,
    §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE, §18_KUNDE_VORNAME, §18_KUNDE_NAME, §18_KUNDE_PERSONEN_NR,
    EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC,
    KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Titel, Ber_Anrede, Ber_Kopfstelle, Ber_Servicecenter,
    Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, SB_Vorname, SB_Name, SB_Anrede,
    SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online, SB_Funktion,
    GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl, GST_Ort,
    GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02
) VALUES (
    'SAMMELBRIEF', '2024-06-03 00:00:00', '1988-01-15-09.00.00.120045', '4711010001',
    '2012-09-17-13.25.40.990871', 'Firma', 'Becker & Partner Steuerberatungsgesellschaft', 'mbB',
    'Becker & Partner Steuerberatungs-', 'gesellschaft mbB', 'Wilhelmshöher Allee 212', '34119 Kassel',
    'Sehr geehrte Damen und Herren,', '34119', 'Becker & Partner Steuerberatungsgesellschaft',
    'Wilhelmshöher Allee', '212', '34119', 'Kassel', 'Deutschland', '1972-06-03-11.22.33.445566',
    'Herrn', 'Stefan', 'Wächter', '4711010234', 995, 2, 1, 995, 0, 1, 995, 1, 1, 995, 0, 1, 'Matthias',
    'Weiß', 'Dr.', 'Herr', 'Firmenkunden', 'Firmenkundencenter Nord', '0561 7004-1201', '0561 7004-1299',
    'matthias.weiss@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Firmenkundenberater',
    'Sabine', 'Hoffmann', 'Frau', 'Marktfolge Kredit', 'Kreditservice', '0561 7004-1001',
    '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz',
    '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Einkommensteuerbescheid 2023', 'Vermögensaufstellung'
);

INSERT INTO ZOZ18Sammelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, NAME,
    EMPF_NAMENSERW, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_3, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5,
    BRIEFANREDE_1, SORTIERUNG1, SORTIERUNG2, EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND,
    §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE, §18_KUNDE_VORNAME, §18_KUNDE_NAME, §18_KUNDE_PERSONEN_NR,
    EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC,
    KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Titel, Ber_Anrede, Ber_Kopfstelle, Ber_Servicecenter,
    Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, SB_Vorname, SB_Name, SB_Anrede,
    SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online, SB_Funktion,
    GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl, GST_Ort,
    GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01
) VALUES (
    'SAMMELBRIEF', '2024-06-03 00:00:00', '1988-01-15-09.00.00.120045', '4711010001',
    '2012-09-17-13.25.40.990871', 'Firma', 'Becker & Partner Steuerberatungsgesellschaft', 'mbB',
    'Becker & Partner Steuerberatungs-', 'gesellschaft mbB', 'Wilhelmshöher Allee 212', '34119 Kassel',
    'Sehr geehrte Damen und Herren,', '34119', 'Becker & Partner Steuerberatungsgesellschaft',
    'Wilhelmshöher Allee', '212', '34119', 'Kassel', 'Deutschland', '1975-10-28-14.41.05.002211', 'Frau',
    'Monika', 'Lührs', '4711010567', 995, 2, 1, 995, 0, 1, 995, 1, 2, 995, 0, 1, 'Matthias', 'Weiß',
    'Dr.', 'Herr', 'Firmenkunden', 'Firmenkundencenter Nord', '0561 7004-1201', '0561 7004-1299',
    'matthias.weiss@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Firmenkundenberater',
    'Sabine', 'Hoffmann', 'Frau', 'Marktfolge Kredit', 'Kreditservice', '0561 7004-1001',
    '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz',
    '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Einkommensteuerbescheid 2023'
);

INSERT INTO ZOZ18Sammelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, NAME,
    EMPF_NAMENSERW, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_3, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5,
    BRIEFANREDE_1, SORTIERUNG1, SORTIERUNG2, EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND,
    §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE, §18_KUNDE_NAME, §18_KUNDE_NAMENSER, §18_KUNDE_PERSONEN_NR,
    EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC,
    KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Titel, Ber_Anrede, Ber_Kopfstelle, Ber_Servicecenter,
    Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, SB_Vorname, SB_Name, SB_Anrede,
    SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online, SB_Funktion,
    GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl, GST_Ort,
    GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02
) VALUES (
    'SAMMELBRIEF', '2024-06-03 00:00:00', '1988-01-15-09.00.00.120045', '4711010001',
    '2012-09-17-13.25.40.990871', 'Firma', 'Becker & Partner Steuerberatungsgesellschaft', 'mbB',
    'Becker & Partner Steuerberatungs-', 'gesellschaft mbB', 'Wilhelmshöher Allee 212', '34119 Kassel',
    'Sehr geehrte Damen und Herren,', '34119', 'Becker & Partner Steuerberatungsgesellschaft',
    'Wilhelmshöher Allee', '212', '34119', 'Kassel', 'Deutschland', '1999-03-01-10.00.00.000001',
    'Firma', 'Bäckerei Lührs', 'GmbH', '4711010890', 995, 2, 1, 995, 0, 1, 995, 2, 1, 995, 0, 1,
    'Matthias', 'Weiß', 'Dr.', 'Herr', 'Firmenkunden', 'Firmenkundencenter Nord', '0561 7004-1201',
    '0561 7004-1299', 'matthias.weiss@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Firmenkundenberater', 'Sabine', 'Hoffmann', 'Frau', 'Marktfolge Kredit', 'Kreditservice',
    '0561 7004-1001', '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz',
    'GS Königsplatz', 'Königsplatz', '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Jahresabschluss 2023',
    'BWA 04/2024'
);

-- Collective letter B: a married couple, both customers of the letter's adviser
INSERT INTO ZOZ18Sammelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, EMPF_VORNAME, NAME,
    ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, BRIEFANREDE_2, VERBUNDNR,
    SORTIERUNG1, SORTIERUNG2, EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND,
    §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE, §18_KUNDE_VORNAME, §18_KUNDE_NAME, §18_KUNDE_PERSONEN_NR,
    EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC,
    KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Anrede, Ber_Kopfstelle, Ber_Servicecenter, Ber_Telefon,
    Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, SB_Vorname, SB_Name, SB_Anrede, SB_Kopfstelle,
    SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online, SB_Funktion, GST_Bezeichnung_lang,
    GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl, GST_Ort, GST_Telefon, GST_Fax,
    GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02
) VALUES (
    'SAMMELBRIEF', '2024-06-03 00:00:00', '1971-09-30-08.15.22.000311', '4711011122',
    '2016-03-04-09.58.14.602277', 'Eheleute', 'Thomas und Andrea', 'Schmitz',
    'Thomas und Andrea Schmitz', 'Brüder-Grimm-Straße 5', '34246 Vellmar', 'Sehr geehrte Frau Schmitz,',
    'sehr geehrter Herr Schmitz,', 'V-0038820', '34246', 'Schmitz', 'Brüder-Grimm-Straße', '5', '34246',
    'Vellmar', 'Deutschland', '1971-09-30-08.15.22.000312', 'Herrn', 'Thomas', 'Schmitz', '4711011123',
    995, 1, 1, 995, 0, 2, 995, 1, 1, 995, 0, 2, 'Jürgen', 'Krüger', 'Herr', 'Privatkunden',
    'Beratungscenter Königsplatz', '0561 7004-1101', '0561 7004-1199',
    'juergen.krueger@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Privatkundenberater',
    'Deniz', 'Öztürk', 'Herr', 'Marktfolge Kredit', 'Kreditservice', '0561 7004-1002', '0561 7004-1099',
    'deniz.oeztuerk@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiter Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz', '12',
    '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999', 'koenigsplatz@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Gehaltsnachweise', 'Objektunterlagen'
);

INSERT INTO ZOZ18Sammelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, EMPF_VORNAME, NAME,
    ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, BRIEFANREDE_2, VERBUNDNR,
    SORTIERUNG1, SORTIERUNG2, EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND,
    §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE, §18_KUNDE_VORNAME, §18_KUNDE_NAME, §18_KUNDE_PERSONEN_NR,
    EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC,
    KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Anrede, Ber_Kopfstelle, Ber_Servicecenter, Ber_Telefon,
    Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, SB_Vorname, SB_Name, SB_Anrede, SB_Kopfstelle,
    SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online, SB_Funktion, GST_Bezeichnung_lang,
    GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl, GST_Ort, GST_Telefon, GST_Fax,
    GST_E_Mail, GST_Online, UNTERLAGE_01
) VALUES (
    'SAMMELBRIEF', '2024-06-03 00:00:00', '1971-09-30-08.15.22.000311', '4711011122',
    '2016-03-04-09.58.14.602277', 'Eheleute', 'Thomas und Andrea', 'Schmitz',
    'Thomas und Andrea Schmitz', 'Brüder-Grimm-Straße 5', '34246 Vellmar', 'Sehr geehrte Frau Schmitz,',
    'sehr geehrter Herr Schmitz,', 'V-0038820', '34246', 'Schmitz', 'Brüder-Grimm-Straße', '5', '34246',
    'Vellmar', 'Deutschland', '1973-02-11-19.07.48.318840', 'Frau', 'Andrea', 'Schmitz', '4711011124',
    995, 1, 1, 995, 0, 2, 995, 1, 1, 995, 0, 2, 'Jürgen', 'Krüger', 'Herr', 'Privatkunden',
    'Beratungscenter Königsplatz', '0561 7004-1101', '0561 7004-1199',
    'juergen.krueger@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Privatkundenberater',
    'Deniz', 'Öztürk', 'Herr', 'Marktfolge Kredit', 'Kreditservice', '0561 7004-1002', '0561 7004-1099',
    'deniz.oeztuerk@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiter Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz', '12',
    '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999', 'koenigsplatz@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Gehaltsnachweise'
);

-- Collective letter C: a holding company and four group companies
INSERT INTO ZOZ18Sammelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, NAME,
    EMPF_NAMENSERW, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, VERBUNDNR,
    SORTIERUNG1, SORTIERUNG2, EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND,
    §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE, §18_KUNDE_NAME, §18_KUNDE_NAMENSER, §18_KUNDE_PERSONEN_NR,
    EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC,
    KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Titel, Ber_Anrede, Ber_Kopfstelle, Ber_Servicecenter,
    Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, SB_Vorname, SB_Name, SB_Anrede,
    SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online, SB_Funktion,
    GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl, GST_Ort,
    GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02
) VALUES (
    'SAMMELBRIEF', '2024-06-03 00:00:00', '1996-11-11-11.11.11.111111', '4711012000',
    '2019-07-22-16.04.37.774410', 'Firma', 'Hessen-Kassel Beteiligungs', 'AG',
    'Hessen-Kassel Beteiligungs AG', 'Frankfurter Straße 250', '34134 Kassel',
    'Sehr geehrte Damen und Herren,', 'V-0041200', '34134', 'Hessen-Kassel Beteiligungs',
    'Frankfurter Straße', '250', '34134', 'Kassel', 'Deutschland', '1996-11-11-11.11.11.111112', 'Firma',
    'Grün & Söhne Bau', 'GmbH', '4711012001', 995, 2, 1, 995, 0, 1, 995, 2, 1, 995, 0, 1, 'Matthias',
    'Weiß', 'Dr.', 'Herr', 'Firmenkunden', 'Firmenkundencenter Nord', '0561 7004-1201', '0561 7004-1299',
    'matthias.weiss@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Firmenkundenberater',
    'Sabine', 'Hoffmann', 'Frau', 'Marktfolge Kredit', 'Kreditservice', '0561 7004-1001',
    '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz',
    '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Jahresabschluss 2023',
    'Objektunterlagen'
);

INSERT INTO ZOZ18Sammelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, NAME,
    EMPF_NAMENSERW, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, VERBUNDNR,
    SORTIERUNG1, SORTIERUNG2, EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND,
    §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE, §18_KUNDE_NAME, §18_KUNDE_NAMENSER, §18_KUNDE_PERSONEN_NR,
    EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC,
    KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Titel, Ber_Anrede, Ber_Kopfstelle, Ber_Servicecenter,
    Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, SB_Vorname, SB_Name, SB_Anrede,
    SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online, SB_Funktion,
    GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl, GST_Ort,
    GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02
) VALUES (
    'SAMMELBRIEF', '2024-06-03 00:00:00', '1996-11-11-11.11.11.111111', '4711012000',
    '2019-07-22-16.04.37.774410', 'Firma', 'Hessen-Kassel Beteiligungs', 'AG',
    'Hessen-Kassel Beteiligungs AG', 'Frankfurter Straße 250', '34134 Kassel',
    'Sehr geehrte Damen und Herren,', 'V-0041200', '34134', 'Hessen-Kassel Beteiligungs',
    'Frankfurter Straße', '250', '34134', 'Kassel', 'Deutschland', '1997-04-01-09.30.00.000017', 'Firma',
    'Kasseler Wärmetechnik', 'GmbH', '4711012002', 995, 2, 1, 995, 0, 1, 995, 2, 1, 995, 0, 1,
    'Matthias', 'Weiß', 'Dr.', 'Herr', 'Firmenkunden', 'Firmenkundencenter Nord', '0561 7004-1201',
    '0561 7004-1299', 'matthias.weiss@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Firmenkundenberater', 'Sabine', 'Hoffmann', 'Frau', 'Marktfolge Kredit', 'Kreditservice',
    '0561 7004-1001', '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de',
    'www.sparkasse-musterstadt.de', 'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz',
    'GS Königsplatz', 'Königsplatz', '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Jahresabschluss 2023',
    'Summen- und Saldenliste'
);

INSERT INTO ZOZ18Sammelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, NAME,
    EMPF_NAMENSERW, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, VERBUNDNR,
    SORTIERUNG1, SORTIERUNG2, EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND,
    §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE, §18_KUNDE_NAME, §18_KUNDE_NAMENSER, §18_KUNDE_PERSONEN_NR,
    EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST, KD_SC, KD_BP, KD_SB_GST, KD_SB_SC,
    KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Titel, Ber_Anrede, Ber_Kopfstelle, Ber_Servicecenter,
    Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, SB_Vorname, SB_Name, SB_Anrede,
    SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online, SB_Funktion,
    GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl, GST_Ort,
    GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01, UNTERLAGE_02
) VALUES (
    'SAMMELBRIEF', '2024-06-03 00:00:00', '1996-11-11-11.11.11.111111', '4711012000',
    '2019-07-22-16.04.37.774410', 'Firma', 'Hessen-Kassel Beteiligungs', 'AG',
    'Hessen-Kassel Beteiligungs AG', 'Frankfurter Straße 250', '34134 Kassel',
    'Sehr geehrte Damen und Herren,', 'V-0041200', '34134', 'Hessen-Kassel Beteiligungs',
    'Frankfurter Straße', '250', '34134', 'Kassel', 'Deutschland', '2001-08-15-12.00.00.000099', 'Firma',
    'Fuldatal Immobilien', 'KG', '4711012003', 995, 2, 1, 995, 0, 1, 995, 2, 1, 995, 0, 2, 'Matthias',
    'Weiß', 'Dr.', 'Herr', 'Firmenkunden', 'Firmenkundencenter Nord', '0561 7004-1201', '0561 7004-1299',
    'matthias.weiss@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Firmenkundenberater',
    'Sabine', 'Hoffmann', 'Frau', 'Marktfolge Kredit', 'Kreditservice', '0561 7004-1001',
    '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz',
    '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Jahresabschluss 2023',
    'Mietverträge'
);

INSERT INTO ZOZ18Sammelbrief_T (
    BRIEF_NAME, BRIEF_DATUM, EMPF_PERS_NR, EMPF_PERSONEN_NR, EMPF_ADRESS_ID, ANREDE, NAME,
    EMPF_NAMENSERW, ANSCHRIFT_ZEILE_2, ANSCHRIFT_ZEILE_4, ANSCHRIFT_ZEILE_5, BRIEFANREDE_1, VERBUNDNR,
    SORTIERUNG1, SORTIERUNG2, EMPF_STRASSE, EMPF_HAUS_NR, EMPF_PLZ, EMPF_ORT, EMPF_LAND,
    §18_KUNDE_PERS_NR, §18_KUNDE_ANREDE, §18_KUNDE_TITEL, §18_KUNDE_VORNAME, §18_KUNDE_NAME,
    §18_KUNDE_PERSONEN_NR, EMPF_GST, EMPF_SC, EMPF_BP, SB_GST, SB_SC, SB_BP, KD_GST, KD_SC, KD_BP,
    KD_SB_GST, KD_SB_SC, KD_SB_BP, Ber_Vorname, Ber_Name, Ber_Titel, Ber_Anrede, Ber_Kopfstelle,
    Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Online, Ber_Funktion, SB_Vorname,
    SB_Name, SB_Anrede, SB_Kopfstelle, SB_Servicecenter, SB_Telefon, SB_Telefax, SB_E_Mail, SB_Online,
    SB_Funktion, GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl,
    GST_Ort, GST_Telefon, GST_Fax, GST_E_Mail, GST_Online, UNTERLAGE_01
) VALUES (
    'SAMMELBRIEF', '2024-06-03 00:00:00', '1996-11-11-11.11.11.111111', '4711012000',
    '2019-07-22-16.04.37.774410', 'Firma', 'Hessen-Kassel Beteiligungs', 'AG',
    'Hessen-Kassel Beteiligungs AG', 'Frankfurter Straße 250', '34134 Kassel',
    'Sehr geehrte Damen und Herren,', 'V-0041200', '34134', 'Hessen-Kassel Beteiligungs',
    'Frankfurter Straße', '250', '34134', 'Kassel', 'Deutschland', '1964-05-20-07.45.12.330001', 'Herrn',
    'Dr.', 'Jürgen', 'Möller', '4711012004', 995, 2, 1, 995, 0, 1, 995, 1, 1, 995, 0, 1, 'Matthias',
    'Weiß', 'Dr.', 'Herr', 'Firmenkunden', 'Firmenkundencenter Nord', '0561 7004-1201', '0561 7004-1299',
    'matthias.weiss@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de', 'Firmenkundenberater',
    'Sabine', 'Hoffmann', 'Frau', 'Marktfolge Kredit', 'Kreditservice', '0561 7004-1001',
    '0561 7004-1099', 'sabine.hoffmann@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Sachbearbeiterin Kreditservice', 'Geschäftsstelle Königsplatz', 'GS Königsplatz', 'Königsplatz',
    '12', '34117', 'Musterstadt', '0561 7004-0', '0561 7004-999',
    'koenigsplatz@sparkasse-musterstadt.de', 'www.sparkasse-musterstadt.de',
    'Einkommensteuerbescheid 2023'
);

-- Required papers by letter name, person key and creation date of the letter. Flag J asks for
-- the current paper (its key date becomes aktuell).
INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'EINZELBRIEF', '1968-02-14-09.31.07.412003', 'Einkommensteuerbescheid 2022', '31.12.2022', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'EINZELBRIEF', '1968-02-14-09.31.07.412003', 'Gehaltsnachweise', '31.05.2024', 'J',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'EINZELBRIEF', '1968-02-14-09.31.07.412003', 'Selbstauskunft', '30.04.2024', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'EINZELBRIEF', '1951-11-02 16:45:10.007851', 'Rentenbescheid', '01.07.2023', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'EINZELBRIEF', '1951-11-02 16:45:10.007851', 'Vermögensaufstellung', '31.12.2023', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'EINZELBRIEF', '1994-07-01-08.00.12.554120', 'Jahresabschluss 2023', '31.12.2023', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'EINZELBRIEF', '1994-07-01-08.00.12.554120', 'BWA 04/2024', '30.04.2024', 'N', '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'EINZELBRIEF', '1994-07-01-08.00.12.554120', 'Summen- und Saldenliste', '30.04.2024', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'EINZELBRIEF', '1979-08-09-13.04.27.660312', 'Einkommensteuerbescheid 2023', '31.12.2023', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'EINZELBRIEF', '1979-08-09-13.04.27.660312', 'Kontoauszüge Darlehenskonto', '31.05.2024', 'J',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'EINZELBRIEF', '1957-12-30-10.10.10.101010', 'Vermögensaufstellung', '31.12.2023', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'EINZELBRIEF', '1957-12-30-10.10.10.101010', 'Mietverträge', '31.05.2024', 'J',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'EINZELBRIEF', '1983-04-18-12.00.59.870004', 'Selbstauskunft', '31.05.2024', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '1972-06-03-11.22.33.445566', 'Einkommensteuerbescheid 2023', '31.12.2023', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '1972-06-03-11.22.33.445566', 'Vermögensaufstellung', '31.12.2023', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '1975-10-28-14.41.05.002211', 'Einkommensteuerbescheid 2023', '31.12.2023', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '1999-03-01-10.00.00.000001', 'Jahresabschluss 2023', '31.12.2023', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '1999-03-01-10.00.00.000001', 'BWA 04/2024', '30.04.2024', 'N', '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '1971-09-30-08.15.22.000312', 'Gehaltsnachweise', '31.05.2024', 'J',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '1971-09-30-08.15.22.000312', 'Objektunterlagen', '31.05.2024', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '1973-02-11-19.07.48.318840', 'Gehaltsnachweise', '31.05.2024', 'J',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '1996-11-11-11.11.11.111112', 'Jahresabschluss 2023', '31.12.2023', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '1996-11-11-11.11.11.111112', 'Objektunterlagen', '31.05.2024', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '1997-04-01-09.30.00.000017', 'Jahresabschluss 2023', '31.12.2023', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '1997-04-01-09.30.00.000017', 'Summen- und Saldenliste', '30.04.2024', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '2001-08-15-12.00.00.000099', 'Jahresabschluss 2023', '31.12.2023', 'N',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '2001-08-15-12.00.00.000099', 'Mietverträge', '31.05.2024', 'J',
    '2024-06-03 06:12:45'
);

INSERT INTO Brief_Unterlagen_T (
    IDV_BRIEF_NAME, PERS_NR, UTLG_NAME, UTLG_STICHTAG, UTLG_ANFD_AKT_KZ, BRIEF_ERSTELL_DAT
) VALUES (
    'SAMMELBRIEF', '1964-05-20-07.45.12.330001', 'Einkommensteuerbescheid 2023', '31.12.2023', 'N',
    '2024-06-03 06:12:45'
);
