/*
 * Renders a widget to a PNG in the current directory and fails the test when the picture is empty,
 * nearly uniform or cannot be written.
 */
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QWidget>

namespace kelmirad::test {

void grabToFile(QWidget *widget, const QString &name)
{
    widget->show();
    QApplication::processEvents();
    const QImage image = widget->grab().toImage();
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    QSet<QRgb> colours;
    // Every third pixel each way is enough: a 300 by 200 picture gives 100 * 67 = 6700 samples.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << name.toStdString() << " looks blank";
    const QString file = QDir::current().filePath(name + QStringLiteral(".png"));
    ASSERT_TRUE(image.save(file)) << file.toStdString();
    EXPECT_GT(QFileInfo(file).size(), 0);
}

} // namespace kelmirad::test
