#!/usr/bin/env python3
"""Writes the shipped separator sheets: "trennblatt.dotx" (adviser, clerk and paper category) and
"TrennblattAktion.dotx" (run). They are ordinary Word templates; administrators change them in
LibreOffice or Word and keep the placeholders in curly braces.
Run: python3 scripts/make-separator-sheets.py resources/templates
"""
import sys
import zipfile
from xml.sax.saxutils import escape

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" ' \
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'

CONTENT_TYPES = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"/>
<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>
</Types>'''

RELS = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
</Relationships>'''

DOC_RELS = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>'''

STYLES = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles %s>
<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Carlito" w:hAnsi="Carlito" w:cs="Carlito"/>
<w:sz w:val="24"/><w:lang w:val="de-DE"/></w:rPr></w:rPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Standard"><w:name w:val="Normal"/></w:style>
</w:styles>''' % W


def para(text, size=24, bold=False, align='left', before=0, after=120, border=False):
    rpr = '<w:rPr>%s<w:sz w:val="%d"/><w:szCs w:val="%d"/></w:rPr>' % ('<w:b/>' if bold else '', size, size)
    ppr = '<w:pPr>%s<w:spacing w:before="%d" w:after="%d"/><w:jc w:val="%s"/></w:pPr>' % (
        '<w:pBdr><w:bottom w:val="single" w:sz="12" w:space="4" w:color="000000"/></w:pBdr>' if border else '',
        before, after, align)
    return '<w:p>%s<w:r>%s<w:t xml:space="preserve">%s</w:t></w:r></w:p>' % (ppr, rpr, escape(text))


def document(paragraphs):
    sect = '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>' \
           '<w:pgMar w:top="1701" w:right="1417" w:bottom="1134" w:left="1417" w:header="709" w:footer="709" w:gutter="0"/></w:sectPr>'
    return '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document %s><w:body>%s%s</w:body></w:document>' % (
        W, ''.join(paragraphs), sect)


def write(path, paragraphs):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, data in (('[Content_Types].xml', CONTENT_TYPES), ('_rels/.rels', RELS),
                           ('word/_rels/document.xml.rels', DOC_RELS), ('word/styles.xml', STYLES),
                           ('word/document.xml', document(paragraphs))):
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)


def main(folder):
    write(folder + '/trennblatt.dotx', [
        para('TRENNBLATT', size=56, bold=True, align='center', before=2400, after=600, border=True),
        para('{Beraternr}', size=44, bold=True, align='center', after=240),
        para('{Beratername}', size=40, bold=True, align='center', after=240),
        para('{GSTName}', size=32, align='center', after=720),
        para('Anzahl Briefe: {AnzBriefe}', size=32, align='center'),
    ])
    write(folder + '/TrennblattAktion.dotx', [
        para('EINLIEFERUNGSSCHEIN', size=48, bold=True, align='center', before=1200, after=480, border=True),
        para('Aktion: {AktionBez}', size=32, bold=True, after=240),
        para('Anzahl Briefe: {AktionBriefe}', size=28, after=480),
        para('Inhalt:', size=28, bold=True, after=120),
        para('{AktionDetailEbene1}', size=24, after=60),
    ])


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'resources/templates')
