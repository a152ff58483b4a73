-- Kelmirad placeholder catalogue: the names the template inventory looks for, written into every
-- main database the program creates. Kategorie 1 Brief, 2 Berater, 3 Variable.
-- Conventions: one statement per block, closed by a semicolon at the end of its last line, whole-line comments only.
-- Every statement is an insert into Feld spelled as below: the program stages the rows under another table name and adds the missing ones.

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
