// tessaly-host preview, run as a program against the real module.
#include "model/MenuSettings.h"
#include "model/SettingsArchive.h"
#include "platform/Archive.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/HostRun.h"

namespace {

// Gives back the program's exit status and, when the caller asks, what it wrote to its error
// output; passing no pointer drops that text.
int RunHost(const QStringList& args, QString* errors = nullptr)
{
    const HostRun run = Host(args);
    if (errors)
        *errors = run.err;
    return run.status;
}

class PreviewCommand : public testing::Test
{
protected:
    // A fatal assertion in here keeps the test body from running, so the tests can count on
    // menu.orv being there. The file object closes on leaving the function, before the program
    // under test opens the same path.
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        object = temp.filePath(u"menu.orv"_qs);
        png = temp.filePath(u"menu.png"_qs);
        // A square red button with a blue icon, so the picture shows that the
        // file was read and the shape drawn.
        CMenuSettings menu = NewMenuSettings();
        menu.style.shape = 1;
        menu.style.backgroundColor = RGB(0xFF, 0, 0);
        menu.style.iconColor = RGB(0, 0, 0xFF);
        // An icon of 20 in a 40 pixel square leaves (40 - 20) / 2 = 10 pixels on either side,
        // which is where the bars' first corner at (10, 10) comes from.
        menu.style.iconSize = 20;
        QFile file(object);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        CArchive ar(&file, CArchive::store);
        SerializeSettings(ar, menu);
        ar.Close();
    }

    // GoogleTest builds a new fixture for each test, so the directory starts out empty and goes
    // away with it.
    QTemporaryDir temp;
    QString object;
    QString png;
};

TEST_F(PreviewCommand, PaintsTheObjectIntoAPictureOfItsBounds)
{
    // The rectangle is left, top, right, bottom: 50 - 10 = 40 wide and 100 - 20 = 80 high. The
    // picture starts at the rectangle's corner, so its pixel (0, 0) stands for (10, 20).
    ASSERT_EQ(RunHost({u"preview"_qs, object, u"--png"_qs, png, u"--rect"_qs, u"10,20,50,100"_qs}),
              0);
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(40, 80));
    // The 40 × 40 square at the top, bars from (10, 10), 20 wide, 4 high.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0xFF, 0, 0));
    EXPECT_EQ(image.pixelColor(39, 39), QColor(0xFF, 0, 0));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(0, 0, 0xFF));
    // The last bar covers rows 26 to 29 and columns 10 to 29, so this is its bottom right pixel.
    EXPECT_EQ(image.pixelColor(29, 29), QColor(0, 0, 0xFF));
    // Row 40 is the first one below the square; the lower half of the picture stays transparent.
    EXPECT_EQ(image.pixelColor(20, 40).alpha(), 0);
}

TEST_F(PreviewCommand, DefaultBoundsAreADroppedObject)
{
    ASSERT_EQ(RunHost({u"preview"_qs, object, u"--png="_qs + png}), 0);
    EXPECT_EQ(QImage(png).size(), QSize(64, 64));
}

TEST_F(PreviewCommand, BadRequestsFailWithoutAPicture)
{
    const struct
    {
        const char* name;
        QStringList args;
        int status;
    } cases[] = {
        // Usage errors are the UsageError table of tests/host/HostCommandTest.cpp.
        {"missing object", {u"preview"_qs, temp.filePath(u"none.orv"_qs), u"--png"_qs, png}, 1},
        {"unwritable picture",
         {u"preview"_qs, object, u"--png"_qs, temp.filePath(u"no/such/dir/a.png"_qs)},
         1},
    };
    for (const auto& c : cases) {
        QString errors;
        EXPECT_EQ(RunHost(c.args, &errors), c.status) << c.name;
        EXPECT_TRUE(errors.contains(u"tessaly-host: "_qs)) << c.name;
        EXPECT_FALSE(QFile::exists(png)) << c.name;
    }
}

} // namespace
