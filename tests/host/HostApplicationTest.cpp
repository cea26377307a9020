// The host's application: plain until windows are needed, then a widget
// application in its place. This program makes no application of its own.
#include "host/HostApplication.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "platform/ObjectBytes.h"
#include "platform/StoredPath.h"
#include "tests/support/ModalDriver.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An object made under the plain application keeps working under the widget
// one that replaces it, the sheet included, and what the host set on the
// application (the drive root) is still there.
TEST(HostApplication, APlainApplicationGivesWayToAWidgetOneWhenWindowsAreNeeded)
{
    int argc = 1;
    char name[] = "tessaly-host";
    char* argv[] = {name, nullptr};
    CHostApplication application(argc, argv);
    application.StartPlain();
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    QCoreApplication::instance()->setProperty(driveRootProperty, QStringLiteral("/drive"));

    CModuleLoader module;
    QString error;
    ASSERT_TRUE(module.Load(QStringLiteral(ORVALLE_BINARY_DIR "/bin/Orvalle.uqvx"), &error))
        << error.toStdString();
    auto object = module.Create();
    ASSERT_NE(object, nullptr);
    const QByteArray before = StoreToBytes(*object);
    const QString css = object->GetCSS();

    ASSERT_TRUE(CHostApplication::RequireWindows(&error)) << error.toStdString();
    EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(QCoreApplication::instance()->property(driveRootProperty).toString(), u"/drive");
    EXPECT_TRUE(CHostApplication::RequireWindows(&error)) << "a second call keeps the application";

    bool shown = false;
    WhenModal([&shown](QWidget* sheet) {
        shown = true;
        auto* box = sheet->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    object->Properties(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(StoreToBytes(*object), before);
    EXPECT_EQ(object->GetCSS(), css);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaly"));
    QCoreApplication::setApplicationName(QStringLiteral("tessaly-host-tests"));
    return RUN_ALL_TESTS();
}
