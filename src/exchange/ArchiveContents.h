#pragma once

#include <QString>
#include <pugixml.hpp>

namespace kelmirad {

// Why the archive of a run in `doc` (its Data element `data`) must not be read in, or an empty
// text when it may. Refused are a run folder or letter folder that would lead out of the archive
// folder, a letter file name with a folder part, and Word letters the archive names but its files
// folder lacks; every such name is listed. The PDF names are only checked for their form: a
// letter has one from its start, whether a PDF was made or not.
QString archiveImportRefusal(const pugi::xml_document &doc, pugi::xml_node data, const QString &filesFolder);

} // namespace kelmirad
