#pragma once

class QString;
class QWidget;

namespace kelmirad::test {

// Shows the widget, writes its picture into the test's build folder as `name`.png and checks that
// the picture shows something (not one flat colour).
void grabToFile(QWidget *widget, const QString &name);

} // namespace kelmirad::test
