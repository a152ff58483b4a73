#!/usr/bin/env python3
"""Writes the shipped list templates: "PDF <name>.docx" and "Excel <name>.xlsx" for the seven lists.

The templates are ordinary office documents; administrators change them in LibreOffice or Word/Excel.
Run: python3 scripts/make-list-templates.py resources/reports
"""
import sys
import zipfile
from xml.sax.saxutils import escape

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" ' \
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'

# ---------------------------------------------------------------- DOCX

def run(text, bold=False, italic=False, size=None, color=None):
    props = ''
    if bold:
        props += '<w:b/>'
    if italic:
        props += '<w:i/>'
    if color:
        props += '<w:color w:val="%s"/>' % color
    if size:
        props += '<w:sz w:val="%d"/><w:szCs w:val="%d"/>' % (size, size)
    rpr = '<w:rPr>%s</w:rPr>' % props if props else ''
    return '<w:r>%s<w:t xml:space="preserve">%s</w:t></w:r>' % (rpr, escape(text))


def field(instr, shown, size=None):
    rpr = '<w:rPr><w:sz w:val="%d"/></w:rPr>' % size if size else ''
    return '<w:fldSimple w:instr=" %s "><w:r>%s<w:t>%s</w:t></w:r></w:fldSimple>' % (instr, rpr, shown)


def para(runs, align=None, after=0, tabs=None, keep=False, style=None):
    ppr = ''
    if style:
        ppr += '<w:pStyle w:val="%s"/>' % style
    if keep:
        ppr += '<w:keepNext/>'
    if tabs:
        ppr += '<w:tabs>%s</w:tabs>' % ''.join('<w:tab w:val="%s" w:pos="%d"/>' % t for t in tabs)
    ppr += '<w:spacing w:before="0" w:after="%d"/>' % after
    if align:
        ppr += '<w:jc w:val="%s"/>' % align
    if not runs.startswith('<w:'):
        runs = run(runs)
    return '<w:p><w:pPr>%s</w:pPr>%s</w:p>' % (ppr, runs)


def cell(width, paragraphs, span=1, shade=None, top=False, bottom=False, align=None):
    tcpr = '<w:tcW w:w="%d" w:type="dxa"/>' % width
    if span > 1:
        tcpr += '<w:gridSpan w:val="%d"/>' % span
    borders = ''
    if top:
        borders += '<w:top w:val="single" w:sz="6" w:space="0" w:color="444444"/>'
    if bottom:
        borders += '<w:bottom w:val="single" w:sz="6" w:space="0" w:color="444444"/>'
    if borders:
        tcpr += '<w:tcBorders>%s</w:tcBorders>' % borders
    if shade:
        tcpr += '<w:shd w:val="clear" w:color="auto" w:fill="%s"/>' % shade
    if isinstance(paragraphs, str):
        paragraphs = [paragraphs]
    body = ''.join(p if p.startswith('<w:p>') else para(p, align=align) for p in paragraphs)
    return '<w:tc><w:tcPr>%s</w:tcPr>%s</w:tc>' % (tcpr, body)


def row(cells, header=False, cant_split=True):
    trpr = ''
    if cant_split:
        trpr += '<w:cantSplit/>'
    if header:
        trpr += '<w:tblHeader/>'
    return '<w:tr><w:trPr>%s</w:trPr>%s</w:tr>' % (trpr, ''.join(cells))


def table(widths, rows):
    grid = ''.join('<w:gridCol w:w="%d"/>' % w for w in widths)
    return ('<w:tbl><w:tblPr><w:tblW w:w="%d" w:type="dxa"/><w:tblLayout w:type="fixed"/>'
            '<w:tblCellMar><w:left w:w="57" w:type="dxa"/><w:right w:w="57" w:type="dxa"/></w:tblCellMar>'
            '<w:tblLook w:val="0000"/></w:tblPr><w:tblGrid>%s</w:tblGrid>%s</w:tbl>') % (sum(widths), grid, ''.join(rows))


def docx(path, title, subtitle, widths, rows, landscape=False, with_user=True, intro=None):
    width, height = (16838, 11906) if landscape else (11906, 16838)
    usable = width - 2 * 850
    header = ('<w:hdr %s>' % W
              + para(run('{paramSparkassenname}', bold=True, size=20)
                     + '<w:r><w:tab/></w:r>' + run(title, bold=True, size=24), tabs=[('right', usable)], after=40)
              + para(run(subtitle, size=16) + '<w:r><w:tab/></w:r>'
                     + run('Lauf {paramAktionsnummer} · {paramAktionname} vom {paramAktionDatum}', size=16),
                     tabs=[('right', usable)], after=120)
              + '</w:hdr>')
    created = 'Erstellt am {paramDruckdatum} von {paramUsername}' if with_user else 'Erstellt am {paramDruckdatum}'
    footer = ('<w:ftr %s>' % W
              + para(run(created, size=14, color='555555') + '<w:r><w:tab/></w:r>' + run('Seite ', size=14)
                     + field('PAGE', '1', 14) + run(' von ', size=14) + field('NUMPAGES', '1', 14),
                     tabs=[('right', usable)])
              + '</w:ftr>')
    body = ''.join(intro or []) + table(widths, rows) + para('', after=0)
    sect = ('<w:sectPr><w:headerReference w:type="default" r:id="rIdH"/><w:footerReference w:type="default" r:id="rIdF"/>'
            '<w:pgSz w:w="%d" w:h="%d"%s/><w:pgMar w:top="1300" w:right="850" w:bottom="1000" w:left="850" '
            'w:header="500" w:footer="450" w:gutter="0"/></w:sectPr>') % (
        width, height, ' w:orient="landscape"' if landscape else '')
    document = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document %s><w:body>%s%s</w:body></w:document>' % (W, body, sect)
    styles = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:styles %s><w:docDefaults><w:rPrDefault><w:rPr>'
              '<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/><w:sz w:val="16"/><w:szCs w:val="16"/><w:lang w:val="de-DE"/>'
              '</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr>'
              '</w:pPrDefault></w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Standard"><w:name w:val="Normal"/></w:style>'
              '</w:styles>') % W
    settings = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:settings %s><w:defaultTabStop w:val="709"/></w:settings>' % W
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml',
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
                   '<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>'
                   '<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>'
                   '<Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/>'
                   '<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>'
                   '</Types>')
        z.writestr('_rels/.rels',
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
                   '</Relationships>')
        z.writestr('word/_rels/document.xml.rels',
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
                   '<Relationship Id="rIdT" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml"/>'
                   '<Relationship Id="rIdH" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>'
                   '<Relationship Id="rIdF" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>'
                   '</Relationships>')
        z.writestr('word/document.xml', document)
        z.writestr('word/styles.xml', styles)
        z.writestr('word/settings.xml', settings)
        z.writestr('word/header1.xml', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' + header)
        z.writestr('word/footer1.xml', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' + footer)


HEAD = 'D9E2EC'
GROUP = 'F2F2F2'


def heading(widths, titles):
    return row([cell(w, para(run(t, bold=True)), shade=HEAD, bottom=True) for w, t in zip(widths, titles)], header=True)


def marked(marker, text, **kw):
    return run(marker) + (text if text.startswith('<w:') else run(text, **kw))


def person_list(path, title, person_word, by_customer):
    widths = [1300, 3700, 3400, 1000, 800]
    subtitle = '%s {paramPersonKey} {paramPersonName} · Tel. {paramPersonTelefon}' % person_word
    if not by_customer:
        rows = [
            heading(widths, ['Brief', 'Empfänger / Kunde', 'Unterlage', 'Stichtag', 'Mahnst.']),
            row([cell(widths[0], para(marked('{#Gruppe DokumentID}', '{DokumentID}', bold=True), keep=True), shade=GROUP, top=True),
                 cell(widths[1], [para(run('{Anrede} {Titel} {Vorname} {Nachname} {Namenserw}', bold=True), keep=True),
                                  para(run('Pers.-Nr. {Personennummer} · Verbund {VerbundNr}', size=14), keep=True)], shade=GROUP, top=True),
                 cell(sum(widths[2:]), [para(run('{Vorlagename}', bold=True), keep=True),
                                        para(run('{Adresse}', size=14), keep=True)], span=3, shade=GROUP, top=True)]),
            row([cell(widths[0], para(marked('{#Gruppe DokumentID DokumentKundeLnr}', ''), keep=True)),
                 cell(sum(widths[1:]), para(run('Kunde: ', italic=True) + run('{KundeNachname}, {KundeVorname} {KundeNamenserw}', bold=True)
                                            + run('  (Pers.-Nr. {KundePersonennr})', size=14), keep=True), span=4)]),
            row([cell(widths[0], para(marked('{#Detail}', ''))), cell(widths[1], ''), cell(widths[2], '{Unterlagentext}'),
                 cell(widths[3], '{Stichtag}'), cell(widths[4], para('{Mahnstufe}', align='center'))]),
            row([cell(widths[0], para(marked('{#Gruppenfuß DokumentID}', ''))),
                 cell(sum(widths[1:]), para(run('Kunden in diesem Brief: {Anzahl:DokumentKundeLnr}', italic=True, size=14, color='555555')),
                      span=4)]),
            row([cell(sum(widths), para(marked('{#Summe}', 'Briefe: {Anzahl:DokumentID}    Kunden: {Anzahl:KundePersonennr}    '
                                                'Vorlagen: {Anzahl:Vorlagename}', bold=True)), span=5, top=True, shade=HEAD)]),
        ]
    else:
        rows = [
            heading(widths, ['Kunde', 'Name / Brief', 'Unterlage', 'Stichtag', 'Mahnst.']),
            row([cell(widths[0], para(marked('{#Gruppe DokumentID DokumentKundeLnr}', '{KundePersonennr}', bold=True), keep=True),
                      shade=GROUP, top=True),
                 cell(widths[1], [para(run('{KundeAnrede} {KundeTitel} {KundeVorname} {KundeNachname} {KundeNamenserw}', bold=True), keep=True),
                                  para(run('Brief {DokumentID} an {Vorname} {Nachname} · Verbund {VerbundNr}', size=14), keep=True)],
                      shade=GROUP, top=True),
                 cell(sum(widths[2:]), para(run('{Vorlagename}', bold=True), keep=True), span=3, shade=GROUP, top=True)]),
            row([cell(widths[0], para(marked('{#Detail}', ''))), cell(widths[1], ''), cell(widths[2], '{Unterlagentext}'),
                 cell(widths[3], '{Stichtag}'), cell(widths[4], para('{Mahnstufe}', align='center'))]),
            row([cell(sum(widths), para(marked('{#Summe}', 'Kunden: {Anzahl:KundePersonennr}    Briefe: {Anzahl:DokumentID}', bold=True)),
                      span=5, top=True, shade=HEAD)]),
        ]
    docx(path, title, subtitle, widths, rows)


def removed_papers(path):
    widths = [3000, 3500, 1300, 900, 1500]
    rows = [
        heading(widths, ['Kunde', 'Entfernte Unterlage', 'Stichtag', 'Mahnst.', 'Brief / Vorlage']),
        row([cell(sum(widths), para(marked('{#Gruppe BerNrListe neueSeite}', 'Berater {BerNrListe}  {BerNameListe}', bold=True), keep=True),
                  span=5, shade=GROUP, top=True)]),
        row([cell(widths[0], para(marked('{#Detail}', '{NameListe}'))), cell(widths[1], '{Unterlagentext}'),
             cell(widths[2], '{Stichtag}'), cell(widths[3], para('{Mahnstufe}', align='center')),
             cell(widths[4], para(run('{DokumentID} ') + run('{Vorlagename}', size=14)))]),
        row([cell(sum(widths), para(marked('{#Gruppenfuß BerNrListe}', 'Entfernte Unterlagen dieses Beraters: {Anzahl}',
                                           italic=True, size=14, color='555555')), span=5)]),
        row([cell(sum(widths), para(marked('{#Summe}', 'Entfernte Unterlagen: {Anzahl}    Kunden: {Anzahl:KundePersonennr}    '
                                           'Berater: {Anzahl:BerNrListe}', bold=True)), span=5, top=True, shade=HEAD)]),
    ]
    docx(path, 'Entfernte Unterlagen', 'Durch neuere Unterlagen ersetzte Anforderungen, nach Beratern', widths, rows)


def routing(path):
    widths = [2700, 2700, 2650, 2650, 2650, 2650]
    rows = [
        heading(widths, ['Empfänger', 'Kunde', 'Berater bisher', 'Berater neu', 'Sachbearbeiter bisher', 'Sachbearbeiter neu']),
        row([cell(widths[0], para(marked('{#Detail}', '{Nachname}, {Vorname}'))),
             cell(widths[1], '{KundeNachname}, {KundeVorname}'),
             cell(widths[2], para(run('{BeraternrAlt} ') + run('{Ber_NameAlt}', size=14))),
             cell(widths[3], para(run('{Beraternr} ', bold=True) + run('{Ber_Name}', size=14))),
             cell(widths[4], para(run('{SachbearbeiternrAlt} ') + run('{SB_NameAlt}', size=14))),
             cell(widths[5], para(run('{Sachbearbeiternr} ', bold=True) + run('{SB_Name}', size=14)))]),
        row([cell(sum(widths), para(marked('{#Summe}', 'Umgeleitete Kunden: {Anzahl}    Briefe: {Anzahl:DokumentID}', bold=True)),
                  span=6, top=True, shade=HEAD)]),
    ]
    docx(path, 'OE-Routing', 'Umleitungen von Beratern und Sachbearbeitern: bisher und neu', widths, rows, landscape=True)


def tax_adviser(path):
    widths = [4200, 4300, 1700]
    intro = [para(run('Anlage zu unserem Schreiben vom {Briefdatum} an {Anrede} {Titel} {Vorname} {Nachname}', bold=True, size=20), after=60),
             para(run('Für die folgenden Mandanten bitten wir um die aufgeführten Unterlagen. '
                      'Ihr Ansprechpartner: {Ber_Vorname} {Ber_Name}, Telefon {Ber_Telefon}.', size=16), after=160)]
    rows = [
        heading(widths, ['Mandant', 'Benötigte Unterlage', 'Stichtag']),
        row([cell(sum(widths), para(marked('{#Gruppe DokumentKundeLnr}',
                                           '{KundeAnrede} {KundeTitel} {KundeVorname} {KundeNachname} {KundeNamenserw}', bold=True), keep=True),
                  span=3, shade=GROUP, top=True)]),
        row([cell(widths[0], para(marked('{#Detail}', ''))), cell(widths[1], '{Unterlagentext}'), cell(widths[2], '{Stichtag}')]),
        row([cell(sum(widths), para(marked('{#Summe}', 'Mandanten: {Anzahl:DokumentKundeLnr}', bold=True)), span=3, top=True, shade=HEAD)]),
    ]
    docx(path, 'Anlage Steuerberater', 'Brief {paramDokumentID}', widths, rows, with_user=False, intro=intro)

# ---------------------------------------------------------------- XLSX

def col(n):
    s = ''
    n += 1
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


def xlsx(path, title, subtitle, columns, totals, with_user=True):
    """columns: (heading, placeholder, width, style) with style 0 text, 2 date, 3 integer."""
    strings = []

    def s(text):
        if text not in strings:
            strings.append(text)
        return strings.index(text)

    def c(ref, text, style):
        return '<c r="%s" s="%d" t="s"><v>%d</v></c>' % (ref, style, s(text))

    n = len(columns)
    last = col(n - 1)
    rows = []
    rows.append('<row r="1">%s</row>' % c('A1', '{paramSparkassenname}', 4))
    rows.append('<row r="2">%s</row>' % c('A2', title, 5))
    rows.append('<row r="3">%s</row>' % c('A3', subtitle, 0))
    created = 'erstellt am {paramDruckdatum} von {paramUsername}' if with_user else 'erstellt am {paramDruckdatum}'
    rows.append('<row r="4">%s</row>' % c('A4', 'Lauf {paramAktionsnummer} · {paramAktionname} vom {paramAktionDatum} · '
                                               + created, 0))
    rows.append('<row r="6">%s</row>' % ''.join(c('%s6' % col(i), h, 1) for i, (h, _, _, _) in enumerate(columns)))
    detail = []
    for i, (_, ph, _, style) in enumerate(columns):
        detail.append(c('%s7' % col(i), ('{#Detail}' if i == 0 else '') + ph, {0: 0, 2: 2, 3: 3}[style]))
    rows.append('<row r="7">%s</row>' % ''.join(detail))
    rows.append('<row r="8">%s</row>' % ''.join(
        c('%s8' % col(i), t, 6) for i, t in enumerate(totals)))
    cols = ''.join('<col min="%d" max="%d" width="%d" customWidth="1"/>' % (i + 1, i + 1, w) for i, (_, _, w, _) in enumerate(columns))
    sheet = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
             'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
             '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr><dimension ref="A1:%s8"/>'
             '<sheetViews><sheetView workbookViewId="0"><pane ySplit="6" topLeftCell="A7" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>'
             '<sheetFormatPr defaultRowHeight="13"/><cols>%s</cols><sheetData>%s</sheetData>'
             '<autoFilter ref="A6:%s7"/>'
             '<pageMargins left="0.4" right="0.4" top="0.6" bottom="0.6" header="0.3" footer="0.3"/>'
             '<pageSetup paperSize="9" orientation="landscape" fitToWidth="1" fitToHeight="0"/>'
             '<headerFooter><oddFooter>&amp;LErstellt mit Kelmirad&amp;RSeite &amp;P von &amp;N</oddFooter></headerFooter>'
             '</worksheet>') % (last, cols, ''.join(rows), last)
    sst = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
           '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">%s</sst>') % (
        len(strings), len(strings), ''.join('<si><t xml:space="preserve">%s</t></si>' % escape(t) for t in strings))
    styles = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
              '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<numFmts count="1"><numFmt numFmtId="164" formatCode="DD.MM.YYYY"/></numFmts>'
              '<fonts count="4"><font><sz val="10"/><name val="Arial"/></font><font><b/><sz val="10"/><name val="Arial"/></font>'
              '<font><b/><sz val="12"/><name val="Arial"/></font><font><b/><sz val="14"/><name val="Arial"/></font></fonts>'
              '<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>'
              '<fill><patternFill patternType="solid"><fgColor rgb="FFD9E2EC"/><bgColor indexed="64"/></patternFill></fill></fills>'
              '<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border>'
              '<border><left/><right/><top/><bottom style="thin"><color rgb="FF444444"/></bottom><diagonal/></border></borders>'
              '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
              '<cellXfs count="7">'
              '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
              '<xf numFmtId="0" fontId="1" fillId="2" borderId="1" xfId="0" applyFont="1" applyFill="1" applyBorder="1"/>'
              '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
              '<xf numFmtId="1" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
              '<xf numFmtId="0" fontId="2" fillId="0" borderId="0" xfId="0" applyFont="1"/>'
              '<xf numFmtId="0" fontId="3" fillId="0" borderId="0" xfId="0" applyFont="1"/>'
              '<xf numFmtId="0" fontId="1" fillId="2" borderId="0" xfId="0" applyFont="1" applyFill="1"/>'
              '</cellXfs><cellStyles count="1"><cellStyle name="Standard" xfId="0" builtinId="0"/></cellStyles></styleSheet>')
    workbook = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
                '<sheets><sheet name="Liste" sheetId="1" r:id="rId1"/></sheets>'
                '<definedNames><definedName name="_xlnm.Print_Titles" localSheetId="0">Liste!$6:$6</definedName>'
                '<definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">Liste!$A$6:$%s$7</definedName></definedNames>'
                '</workbook>') % last
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml',
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                   '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
                   '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                   '</Types>')
        z.writestr('_rels/.rels',
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
                   '</Relationships>')
        z.writestr('xl/_rels/workbook.xml.rels',
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
                   '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
                   '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
                   '</Relationships>')
        z.writestr('xl/workbook.xml', workbook)
        z.writestr('xl/styles.xml', styles)
        z.writestr('xl/sharedStrings.xml', sst)
        z.writestr('xl/worksheets/sheet1.xml', sheet)


PERSON_COLUMNS = [
    ('Brief', '{DokumentID}', 9, 3), ('Vorlage', '{Vorlagename}', 18, 0), ('Briefdatum', '{Briefdatum}', 11, 2),
    ('Empfänger', '{Nachname}', 18, 0), ('Vorname', '{Vorname}', 14, 0), ('Pers.-Nr.', '{Personennummer}', 12, 0),
    ('Verbund', '{VerbundNr}', 10, 0), ('Kunde', '{KundeNachname}', 18, 0), ('Kunde Vorname', '{KundeVorname}', 14, 0),
    ('Kunden-Pers.-Nr.', '{KundePersonennr}', 14, 0), ('Unterlage', '{Unterlagentext}', 34, 0),
    ('Stichtag', '{Stichtag}', 11, 0), ('Stichtag (Datum)', '{StichtagDate}', 12, 2), ('Mahnstufe', '{Mahnstufe}', 9, 3),
]


def main(folder):
    lists = [
        ('BeraterListe', 'Beraterliste', 'Berater', False),
        ('SachbearbeiterListe', 'Sachbearbeiterliste', 'Sachbearbeiter', False),
        ('BeraterListeKD', 'Beraterliste nach Kunden', 'Berater', True),
        ('SachbearbeiterListeKD', 'Sachbearbeiterliste nach Kunden', 'Sachbearbeiter', True),
    ]
    outputs = []
    for name, title, word, by_customer in lists:
        outputs.append(('PDF %s.docx' % name, lambda p, t=title, w=word, b=by_customer: person_list(p, t, w, b)))
        outputs.append(('Excel %s.xlsx' % name, lambda p, t=title, w=word: xlsx(
            p, t, '%s {paramPersonKey} {paramPersonName} · Tel. {paramPersonTelefon}' % w, PERSON_COLUMNS,
            ['Zeilen: {Anzahl}', 'Briefe: {Anzahl:DokumentID}', '', 'Kunden: {Anzahl:KundePersonennr}'])))
    outputs.append(('PDF Unterlagen.docx', removed_papers))
    outputs.append(('Excel Unterlagen.xlsx', lambda p: xlsx(p, 'Entfernte Unterlagen', 'Durch neuere Unterlagen ersetzte Anforderungen', [
        ('Berater', '{BerNrListe}', 10, 3), ('Beratername', '{BerNameListe}', 22, 0), ('Kunde', '{NameListe}', 26, 0),
        ('Unterlage', '{Unterlagentext}', 34, 0), ('Stichtag', '{Stichtag}', 11, 0), ('Stichtag (Datum)', '{StichtagDate}', 12, 2),
        ('Mahnstufe', '{Mahnstufe}', 9, 3), ('Brief', '{DokumentID}', 9, 3), ('Vorlage', '{Vorlagename}', 18, 0)],
        ['Zeilen: {Anzahl}', '', 'Kunden: {Anzahl:KundePersonennr}'])))
    outputs.append(('PDF BeraterRouting.docx', routing))
    outputs.append(('Excel BeraterRouting.xlsx', lambda p: xlsx(p, 'OE-Routing', 'Umleitungen: bisher und neu', [
        ('Brief', '{DokumentID}', 9, 3), ('Empfänger', '{Nachname}', 18, 0), ('Vorname', '{Vorname}', 14, 0),
        ('Kunde', '{KundeNachname}', 18, 0), ('Kunde Vorname', '{KundeVorname}', 14, 0),
        ('Berater bisher', '{BeraternrAlt}', 12, 3), ('Name bisher', '{Ber_NameAlt}', 16, 0),
        ('Berater neu', '{Beraternr}', 12, 3), ('Name neu', '{Ber_Name}', 16, 0),
        ('SB bisher', '{SachbearbeiternrAlt}', 12, 3), ('SB neu', '{Sachbearbeiternr}', 12, 3)],
        ['Zeilen: {Anzahl}', 'Briefe: {Anzahl:DokumentID}'])))
    outputs.append(('PDF Steuerberater.docx', tax_adviser))
    outputs.append(('Excel Steuerberater.xlsx', lambda p: xlsx(p, 'Anlage Steuerberater', 'Brief {paramDokumentID}', [
        ('Mandant', '{KundeNachname}', 20, 0), ('Vorname', '{KundeVorname}', 16, 0), ('Unterlage', '{Unterlagentext}', 36, 0),
        ('Stichtag', '{Stichtag}', 11, 0), ('Stichtag (Datum)', '{StichtagDate}', 12, 2)],
        ['Zeilen: {Anzahl}', 'Mandanten: {Anzahl:DokumentKundeLnr}'], with_user=False)))
    for file_name, make in outputs:
        make('%s/%s' % (folder, file_name))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'resources/reports')
