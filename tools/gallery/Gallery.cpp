// orvalle-gallery DIR: draws every dialog, page and control of the editor, in
// the states worth looking at, as PNG files into DIR. Nothing here checks
// anything; the tests do that. The per-user settings the dialogs read and
// write go to a temporary folder, never to the user's own.
#include "controls/ColorPicker.h"
#include "controls/ColorPopup.h"
#include "controls/FontComboBox.h"
#include "controls/HistoryComboBox.h"
#include "editor/MenuItemDialog.h"
#include "editor/PropertiesSheet.h"
#include "model/MenuSettings.h"
#include "platform/DialogTemplate.h"
#include "preview/PreviewDrawing.h"
#include "site/SelectPageDialog.h"
#include "site/SiteStructure.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The pictures below depend on names in this text: the item dialog links to ./docs/intro.html#top,
// and the page dialog starts at Intro, so both must stay in step with it.
const QString siteText = uR"(<site>
<page name="Home" url="./index.html" current_page="true"><bookmark name="news"/><bookmark name="Contact"/></page>
<folder name="Docs">
  <page name="Intro" url="./docs/intro.html"><bookmark name="top"/><bookmark name="bottom"/></page>
  <page name="Usage" url="./docs/usage.html"/>
</folder>
</site>)"_s;

// Collects the pictures of one run. A failed write is reported and remembered but does not stop
// the run, so the drawing functions can ignore the results of Save and Write and main looks at ok
// once at the end.
class CGallery
{
public:
    explicit CGallery(const QString& folder) : dir(folder) {}

    // The widgets at their places on the screen relative to the first one, so
    // that an open popup or list appears under its control.
    bool Save(const QString& name, const QList<QWidget*>& widgets)
    {
        // Lets pending layout, show and paint events run first, so that the widgets have their
        // final places and sizes when they are measured and grabbed.
        QApplication::processEvents();
        // Starts as a null rectangle, which a union ignores, and grows to hold every widget. A
        // control at (100,100) of 85x20 with a popup at (100,120) of 150x90 gives an area of
        // 150x110, and the popup is drawn at (0,20).
        QRect area;
        for (QWidget* widget : widgets)
            area |= QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        QImage image(area.size(), QImage::Format_ARGB32);
        // A new QImage has undefined pixels; gaps between the widgets would show them without this
        // fill.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        for (QWidget* widget : widgets)
            painter.drawPixmap(widget->mapToGlobal(QPoint(0, 0)) - area.topLeft(), widget->grab());
        painter.end();
        return Write(name, image);
    }

    bool Write(const QString& name, const QImage& image)
    {
        const QString path = dir.filePath(name + u".png"_s);
        if (!image.save(path)) {
            std::fprintf(stderr, "orvalle-gallery: cannot write %s\n", qPrintable(path));
            // Assigns and returns false in one step. Nothing sets ok back to true, so a later
            // success cannot hide an earlier failure.
            return ok = false;
        }
        // Reached after a successful save, so the list main prints holds no path that failed.
        written << path;
        return true;
    }

    QDir dir;
    QStringList written;
    bool ok = true;
};

void MenuItemDialogs(CGallery& gallery)
{
    // The dialogs keep a pointer to this object, so it is declared before them and outlives them.
    CSiteStructure site;
    site.Parse(siteText);
    // One row per kind of address; the name becomes the file name of the picture.
    const struct
    {
        const char* name;
        QString url;
        QString target;
    } layouts[] = {
        {"menu-item-external", u"http://example.org/"_s, u"_blank"_s},
        {"menu-item-page", u"./docs/intro.html#top"_s, u"_top"_s},
        {"menu-item-email", u"mailto:someone@example.org"_s, QString()},
        {"menu-item-file", u"file://C:\\docs\\manual.pdf"_s, u"_blank"_s},
        {"menu-item-smart-link", u"smartlink://back"_s, QString()},
    };
    for (const auto& layout : layouts) {
        // A new dialog for each row, filled in before it is shown, so nothing carries over from
        // the previous address.
        CMenuItemDialog dialog;
        dialog.siteStructure = &site;
        dialog.addMode = false;
        dialog.text = u"Item"_s;
        dialog.url = layout.url;
        dialog.target = layout.target;
        dialog.color = 0x00336699;
        dialog.show();
        gallery.Save(QString::fromLatin1(layout.name), {&dialog});
    }

    CSelectPageDialog select;
    select.siteStructure = &site;
    select.currentPageName = u"Intro"_s;
    select.show();
    gallery.Save(u"select-page"_s, {&select});
}

void PropertiesSheet(CGallery& gallery)
{
    const CMenuSettings settings = NewMenuSettings();
    // Left without Parse, so the sheet is drawn for a site that has no description loaded.
    CSiteStructure site;
    CPropertiesSheet sheet;
    sheet.Load(settings, site);
    sheet.show();
    gallery.Save(u"properties-general"_s, {&sheet});
    // The same sheet is reused for the second tab; the event processing in Save lets the switch
    // take effect before the picture is taken.
    sheet.Tabs().setCurrentIndex(1);
    gallery.Save(u"properties-style"_s, {&sheet});
}

// A control of the style or item dialog on a page of its own, made by the
// template builder as the dialogs make it.
template<class T>
T* BuildOne(QWidget& page, ControlKind kind, QRect units, CDialogBuilder::Factory factory)
{
    // The id 100 ties three things together: the control in the template, the factory registered
    // for it and the lookup below. T has to be the type the factory makes. The units are those of
    // the dialog template, not pixels.
    const DialogTemplate one{1, {}, {200, 30}, u"MS Shell Dlg"_s, 8, 0, {{100, kind, {}, units}}};
    CDialogBuilder().SetFactory(100, std::move(factory)).Build(one, &page);
    return FindControl<T>(&page, 100);
}

// Each control has a block of its own, so its page and the control on it are destroyed before the
// next one is built.
void Controls(CGallery& gallery)
{
    {
        QWidget page;
        auto* picker = BuildOne<CColorPicker>(page, ControlKind::PushButton, {7, 7, 85, 14},
                                              CDialogBuilder::Create<CColorPicker>());
        picker->SetColor(RGB(0x42, 0x42, 0x42));
        page.show();
        gallery.Save(u"color-picker"_s, {picker});
        // The popup is looked for as a child of the picker once the click has returned. Without
        // one, the two pictures of the open state are left out.
        picker->click();
        if (auto* popup = picker->findChild<CColorPopup*>()) {
            gallery.Save(u"color-picker-open"_s, {&page, popup});
            gallery.Save(u"color-popup"_s, {popup});
            popup->close();
        }
    }
    {
        // A fixed list of faces keeps the picture independent of the fonts installed. The default
        // source belongs to the class, not to one box, so the previous one is kept and put back as
        // soon as this box is built.
        const FontSource previous = CFontComboBox::SetDefaultFontSource([] {
            QList<FontFace> faces;
            for (const char* face :
                 {"Arial", "Courier New", "DejaVu Sans", "Georgia", "Times New Roman", "Verdana"})
                faces.append({QString::fromLatin1(face)});
            return faces;
        });
        QWidget page;
        page.resize(200, 200);
        auto* faces = BuildOne<CFontComboBox>(page, ControlKind::ComboDropList, {7, 7, 85, 99},
                                              CDialogBuilder::Create<CFontComboBox>());
        CFontComboBox::SetDefaultFontSource(previous);
        faces->setCurrentIndex(0);
        page.show();
        gallery.Save(u"font-combo"_s, {faces});
        faces->showPopup();
        // The window of the view is the separate popup that holds the list, so it is passed along
        // with the box to show the list in place below it.
        gallery.Save(u"font-combo-open"_s, {faces, faces->view()->window()});
        faces->hidePopup();
    }
    {
        // Main has already pointed the user's settings at a temporary folder, so these entries go
        // there. The two names are the ones main sets on the application.
        QSettings settings(QCoreApplication::organizationName(),
                           QCoreApplication::applicationName());
        settings.beginGroup(u"URL_History"_s);
        const QStringList addresses{u"http://www.example.com/|"_s, u"mailto:someone@example.com|"_s,
                                    u"http://tessaly.example/about.html|"_s};
        // The keys inside the group repeat its name with a number, from URL_History0 to
        // URL_History2.
        for (int i = 0; i < addresses.size(); ++i)
            settings.setValue(u"URL_History"_s + QString::number(i), addresses[i]);
        // Written out before the box loads the history.
        settings.sync();
        QWidget page;
        page.resize(300, 200);
        auto* box = BuildOne<CHistoryComboBox>(page, ControlKind::ComboDropDown, {7, 7, 170, 100},
                                               CDialogBuilder::Create<CHistoryComboBox>());
        box->LoadFromRegistry(u"URL_History"_s);
        box->setEditText(u"http://"_s);
        page.show();
        gallery.Save(u"history-combo"_s, {box});
        box->showPopup();
        gallery.Save(u"history-combo-open"_s, {box, box->view()->window()});
        box->hidePopup();
    }
}

void Preview(CGallery& gallery)
{
    const CMenuSettings settings = NewMenuSettings();
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // Clears the undefined pixels of the new image, so whatever DrawPreview leaves alone stays
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawPreview(painter, RECT{0, 0, 64, 64}, settings);
    // The painter has to let go of the image before it is saved.
    painter.end();
    gallery.Write(u"preview-default"_s, image);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin while it is constructed. A
    // platform the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"Tessaly"_s);
    QCoreApplication::setApplicationName(u"orvalle-gallery"_s);
    const QStringList arguments = QCoreApplication::arguments();
    // Takes exactly one folder. A leading hyphen is refused, so "--help" prints the usage instead
    // of creating a folder of that name.
    if (arguments.size() != 2 || arguments[1].startsWith(u'-')) {
        std::fprintf(stderr, "usage: orvalle-gallery DIR\n");
        return 2;
    }
    const QString folder = arguments[1];
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "orvalle-gallery: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    // Lives until main returns and then deletes its folder, so the settings exist for the whole
    // run and leave nothing behind.
    QTemporaryDir profile;
    if (!profile.isValid()) {
        std::fprintf(stderr, "orvalle-gallery: cannot create a temporary settings folder\n");
        return 1;
    }
    // Has to come before the first QSettings is made, since setPath does not affect objects that
    // already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, profile.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile.path());

    CGallery gallery(folder);
    MenuItemDialogs(gallery);
    PropertiesSheet(gallery);
    Controls(gallery);
    Preview(gallery);
    QTextStream out(stdout);
    for (const QString& path : gallery.written)
        out << path << '\n';
    // Paths already written are printed even when another picture failed; the exit status then
    // tells of the failure.
    return gallery.ok ? 0 : 1;
}
