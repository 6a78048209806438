// The control-panel frame's operation layout: one pass after a page switch
// (30 entries, five pages, six tiles shown), against taking the same six
// labels out of a bare QGridLayout and putting them back. Both grids sit on
// a child of a shown window; the events a pass posts (the layout request,
// the repaints) are delivered after each pass, as the event loop would.

#include <QtCore/QCoreApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <benchmark/benchmark.h>

#include "src/Calvia/FW/controlpanel/PanelFrameLayout.h"
#include "src/Calvia/FW/controlpanel/PanelItemLabel.h"

namespace {

using clientframework::ControlPanelEntry;

constexpr int kEntries = 30;
// 30 entries at six a page give 5; the page index below wraps at this count.
constexpr unsigned kPages = kEntries / 6;

// Stands in for the panel manager with a fixed list of entries, so the benchmark needs no real
// modules. Opening frames and registering observers have no effect here.
class Entries final : public clientframework::IControlPanelManager {
public:
    Entries()
    {
        // A QPixmap needs the GUI application object to exist first. The entries share the pixel
        // data of this one icon, since copying a QPixmap does not copy its pixels.
        QPixmap icon(48, 48);
        icon.fill(Qt::red);
        for (int i = 0; i < kEntries; ++i) {
            const QString id = QStringLiteral("Module%1").arg(i);
            m_entries.append({id, QString(), id, QStringLiteral("about"), icon});
        }
    }
    void openFrame(const QString&, const QString&) override {}
    QString getOperationTitle() override { return QString(); }
    bool getOperationItems(QVector<ControlPanelEntry>& items) override
    {
        // QVector shares its data on assignment, so handing out the list costs little until the
        // receiver changes it.
        items = m_entries;
        return true;
    }
    QString getMaintenanceTitle() override { return QString(); }
    bool getMaintenanceItems(QVector<ControlPanelEntry>& items) override
    {
        items.clear();
        return true;
    }
    bool getGroupItems(int group, QVector<ControlPanelEntry>& items) override
    {
        // Group 0 gets the 30 entries; any other number gets the empty list, still reported as a
        // success.
        return group == 0 ? getOperationItems(items) : getMaintenanceItems(items);
    }
    bool getComponentItems(QVector<ControlPanelEntry>& items) override { return getOperationItems(items); }
    bool registerObserver(clientframework::IControlPanelManagerObserver*) override { return true; }
    bool unregisterObserver(clientframework::IControlPanelManagerObserver*) override { return true; }

private:
    QVector<ControlPanelEntry> m_entries;
};

void OperationLayout_PageSwitch30(benchmark::State& state)
{
    // The order of these locals matters: the manager outlives the layout that uses it, and host is
    // destroyed before window, which would otherwise delete a child that lives on the stack.
    Entries manager;
    QWidget window;
    QWidget host(&window);
    auto* layout = new clientframework::COperationPanelFrameLayout(0, &manager, &host);
    layout->refreshLayout();
    window.show();
    // Delivers the events posted by the set-up and the first show, so the first timed pass does
    // not pay for them.
    QCoreApplication::sendPostedEvents();
    unsigned page = 0;
    for (auto _ : state) {
        // The pages go 1, 2, 3, 4, 0 and round again, so each pass asks for a page other than the
        // last one.
        page = (page + 1) % kPages;
        layout->OnPageButtonClicked(page);
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(layout->count());
    }
}
BENCHMARK(OperationLayout_PageSwitch30)->Unit(benchmark::kMicrosecond);

void QGridLayout_RefillSix(benchmark::State& state)
{
    QWidget window;
    QWidget host(&window);
    auto* grid = new QGridLayout(&host);
    grid->setContentsMargins(12, 30, 0, 30);
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(0);
    QList<QLabel*> labels;
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(QStringLiteral("Module%1").arg(i), &host);
        label->setFixedSize(288, 86);
        // Fills two rows of three: label 4 goes to row 1, column 1.
        grid->addWidget(label, i / 3, i % 3);
        labels << label;
    }
    window.show();
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) {
        // removeWidget takes the label out of the grid but does not delete it; host remains its
        // parent, so the pointers stay good for adding the labels again.
        for (QLabel* label : labels)
            grid->removeWidget(label);
        for (int i = 0; i < labels.size(); ++i)
            grid->addWidget(labels.at(i), i / 3, i % 3);
        // Inside the loop, so the layout work that the changes posted counts towards the pass.
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(grid->count());
    }
}
BENCHMARK(QGridLayout_RefillSix)->Unit(benchmark::kMicrosecond);

} // namespace
