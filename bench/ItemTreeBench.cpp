// Opening the property sheet on a menu of 5,000 items, against the floor for
// the same tree: a bare QTreeWidget given the same nodes (caption and icon
// under a "Menu" root) built off the tree and handed over in bulk. Both are
// shown and painted once. Each sheet run also times the bare tree, so the
// "per_bare" counter says how many bare fills one opening costs; the rows for
// an empty menu show what the sheet's other controls cost on their own.
#include "editor/MenuItemsPage.h"
#include "editor/PropertiesSheet.h"
#include "model/MenuSettings.h"
#include "site/SiteStructure.h"

#include <QApplication>
#include <QIcon>
#include <QTabWidget>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

QStringList Captions(int items)
{
    QStringList captions;
    for (int i = 0; i < items; ++i)
        captions << QStringLiteral("Item %1").arg(i + 1);
    return captions;
}

void FillMenu(CMenuSettings& settings, const QStringList& captions)
{
    settings.menuItems.SetSize(int(captions.size()));
    for (int i = 0; i < captions.size(); ++i) {
        CMenuItem& item = settings.menuItems[i];
        item.text = captions[i];
        item.title = item.text;
        item.url = QStringLiteral("https://www.example.com/section/page-%1.html").arg(i + 1);
    }
}

// Shows a window and lets it lay out and paint.
void ShowAndPaint(QWidget& window)
{
    window.show();
    QApplication::processEvents();
}

double OpenSheetSeconds(CMenuSettings& settings)
{
    const auto start = Clock::now();
    auto sheet = std::make_unique<CPropertiesSheet>();
    CSiteStructure site;
    sheet->Load(settings, site);
    ShowAndPaint(*sheet);
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    benchmark::DoNotOptimize(sheet->GeneralPage().Tree()->topLevelItem(0));
    return elapsed.count();
}

double BareTreeSeconds(const QStringList& captions, QSize size)
{
    const auto start = Clock::now();
    auto tree = std::make_unique<QTreeWidget>();
    tree->setColumnCount(1);
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    tree->resize(size);
    const QIcon rootIcon(QStringLiteral(":/orvalle/icons/235.png"));
    const QIcon itemIcon(QStringLiteral(":/orvalle/icons/236.png"));
    auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("Menu")});
    root->setIcon(0, rootIcon);
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(captions.size());
    for (const QString& caption : captions) {
        auto* node = new QTreeWidgetItem(QStringList{caption});
        node->setIcon(0, itemIcon);
        nodes.append(node);
    }
    root->insertChildren(0, nodes);
    tree->addTopLevelItems({root});
    root->setExpanded(true);
    ShowAndPaint(*tree);
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    benchmark::DoNotOptimize(tree->topLevelItem(0));
    return elapsed.count();
}

QSize SheetTreeSize()
{
    CMenuSettings settings;
    CSiteStructure site;
    CPropertiesSheet sheet;
    sheet.Load(settings, site);
    ShowAndPaint(sheet);
    return sheet.GeneralPage().Tree()->size();
}

void BM_OpenSheet(benchmark::State& state)
{
    const QStringList captions = Captions(int(state.range(0)));
    CMenuSettings settings = NewMenuSettings();
    FillMenu(settings, captions);
    const QSize treeSize = SheetTreeSize();
    double sheetTotal = 0;
    double bareTotal = 0;
    for (auto _ : state) {
        const double sheet = OpenSheetSeconds(settings);
        bareTotal += BareTreeSeconds(captions, treeSize);
        sheetTotal += sheet;
        state.SetIterationTime(sheet);
    }
    state.counters["per_bare"] = sheetTotal / bareTotal;
    state.counters["bare_ms"] = bareTotal * 1e3 / double(state.iterations());
}

void BM_BareTree(benchmark::State& state)
{
    const QStringList captions = Captions(int(state.range(0)));
    const QSize treeSize = SheetTreeSize();
    for (auto _ : state)
        state.SetIterationTime(BareTreeSeconds(captions, treeSize));
}

BENCHMARK(BM_OpenSheet)->Arg(0)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTree)->Arg(0)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
