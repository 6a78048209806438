/*
 * Shows temperatures over a play-window tile, either as a table with one row per rule or as a
 * single large value with a name. Both widgets read the unit suffix when they are constructed and
 * append it to the values they show, and both cover their parent through FitWidgetToParent. The
 * table widget keeps a map from rule name to row number beside the Qt table, and the two must
 * change together. Mouse events on the table's rows reach the tile as signals sent from an event
 * filter.
 */
#include "src/Calvia/FW/playwindow/TempPreviewWindow.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>

#include "platform/orvo7731/ISystemConfig.h"
#include "src/Calvia/FW/playwindow/PlayWindowContext.h"
#include "src/Calvia/FW/playwindow/TilePictures.h"
#include "src/Calvia/FW/playwindow/ui_SingleTempPreviewWindow.h"
#include "src/Calvia/FW/playwindow/ui_TempPreviewWindow.h"
#include "src/Calvia/FW/utilities/TempUnitSign.h"

namespace OrvoPlayWindow {

QString TemperatureUnitSuffix()
{
    return clientframework::TempUnitSignInUse(CPlayWindowContext::Instance()->GetSystemConfig());
}

namespace {

// Without a parent the widget only takes the size it asks for itself; with one, that size is
// replaced at once by the parent's whole area. Later resizes of the parent are not followed, so
// FitToParent has to be called again after one.
void FitWidgetToParent(QWidget* widget)
{
    widget->adjustSize();
    if (QWidget* parent = widget->parentWidget()) {
        widget->setGeometry(0, 0, parent->width(), parent->height());
    }
}

} // namespace

CTempPreviewWindow::CTempPreviewWindow(QWidget* parent)
    : QFrame(parent)
    , m_ui(std::make_unique<Ui::UiTempPreviewWindow>())
    , m_unit(TemperatureUnitSuffix())
{
    m_ui->setupUi(this);
    QTableWidget* table = m_ui->m_pTableWidgetTemp;
    const int widths[] = { 80, 60, 60, 60 };
    for (int column = 0; column < 4; ++column) {
        table->setColumnWidth(column, widths[column]);
    }
    QHeaderView* header = table->horizontalHeader();
    // The columns share the table's width (never below the widths above),
    // so values with their unit fit in the user's font.
    header->setMinimumSectionSize(60);
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSortIndicatorShown(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::sectionClicked, this, &CTempPreviewWindow::signalClicked);
    connect(header, &QHeaderView::customContextMenuRequested, this, &CTempPreviewWindow::customContextMenuRequested);
    // A right click on the rows opens the tile's menu as well.
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QTableWidget::customContextMenuRequested, this, &CTempPreviewWindow::customContextMenuRequested);
    // An item view gets its mouse events on the viewport, not on the table itself, so the filter
    // and the tracking are set there. Without tracking, moves would arrive only while a button is
    // held.
    table->viewport()->installEventFilter(this);
    table->viewport()->setMouseTracking(true);
}

CTempPreviewWindow::~CTempPreviewWindow() = default;

// Signals go out before the table handles the event, and the base class's result is returned so
// the table still gets it. A left double click arrives from Qt as press, release, double click,
// release, so it yields signalClicked twice and signalDoubleClicked once.
bool CTempPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->m_pTableWidgetTemp->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                emit signalStartClicked();
            }
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                emit signalClicked();
            }
            break;
        case QEvent::MouseMove:
            emit signalMouseMove();
            break;
        case QEvent::MouseButtonDblClick:
            emit signalDoubleClicked();
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CTempPreviewWindow::ClearRows()
{
    // The row map goes with the rows; a number left in it would send UpdateRuleRow to a row that
    // no longer exists.
    m_ui->m_pTableWidgetTemp->setRowCount(0);
    m_rowIndex.clear();
}

void CTempPreviewWindow::SetValueColumnsVisible(bool max, bool min, bool average)
{
    m_ui->m_pTableWidgetTemp->setColumnHidden(1, !max);
    m_ui->m_pTableWidgetTemp->setColumnHidden(2, !min);
    m_ui->m_pTableWidgetTemp->setColumnHidden(3, !average);
}

bool CTempPreviewWindow::IsColumnShown(int column) const
{
    return !m_ui->m_pTableWidgetTemp->isColumnHidden(column);
}

void CTempPreviewWindow::UpdateRuleRow(const TempPreviewRow& row)
{
    QTableWidget* table = m_ui->m_pTableWidgetTemp;
    auto it = m_rowIndex.find(row.strRuleName);
    int number = 0;
    if (it == m_rowIndex.end()) {
        // The row count before the insert is the new row's number: with three rows, 0 to 2, the
        // new rule gets 3. The numbers stay valid because rows are only appended here, or removed
        // all at once by ClearRows.
        number = table->rowCount();
        table->insertRow(number);
        m_rowIndex.emplace(row.strRuleName, number);
    } else {
        number = it->second;
    }
    auto temperature = [this](float value) { return QString::number(static_cast<double>(value), 'f', 1) + m_unit; };
    const QString texts[] = { QString::fromLocal8Bit(row.strRuleName.c_str()), temperature(row.fMax),
        temperature(row.fMin), temperature(row.fAvg) };
    for (int column = 0; column < 4; ++column) {
        if (QTableWidgetItem* item = table->item(number, column)) {
            item->setText(texts[column]);
        } else {
            table->setItem(number, column, new QTableWidgetItem(texts[column]));
        }
    }
}

int CTempPreviewWindow::RowCount() const
{
    return m_ui->m_pTableWidgetTemp->rowCount();
}

QString CTempPreviewWindow::CellText(int row, int column) const
{
    const QTableWidgetItem* item = m_ui->m_pTableWidgetTemp->item(row, column);
    return item ? item->text() : QString();
}

void CTempPreviewWindow::FitToParent()
{
    FitWidgetToParent(this);
}

CSingleTempPreviewWindow::CSingleTempPreviewWindow(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::SingleTempPreviewWindow>())
    , m_unit(TemperatureUnitSuffix())
{
    InitTilePictures();
    m_ui->setupUi(this);
    FitToParent();
}

CSingleTempPreviewWindow::~CSingleTempPreviewWindow() = default;

void CSingleTempPreviewWindow::SetTemperature(const QString& value, const QString& name)
{
    // An empty value still gets the unit after its dashes.
    m_ui->tempLabel->setText((value.isEmpty() ? QStringLiteral("- - - ") : value) + m_unit);
    const QString wholeName = name.isEmpty() ? QStringLiteral("- - - - - -") : name;
    // The name is cut to the window's width at the time of the call; after a resize the text fits
    // again only at the next SetTemperature.
    m_ui->nameLabel->setText(QFontMetrics(m_ui->nameLabel->font()).elidedText(wholeName, Qt::ElideMiddle, width()));
    m_ui->nameLabel->setToolTip(wholeName);
}

void CSingleTempPreviewWindow::ClearTemperature()
{
    SetTemperature(QString(), QString());
}

void CSingleTempPreviewWindow::FitToParent()
{
    FitWidgetToParent(this);
}

QString CSingleTempPreviewWindow::GetTemperatureText() const
{
    return m_ui->tempLabel->text();
}

QString CSingleTempPreviewWindow::GetNameText() const
{
    return m_ui->nameLabel->text();
}

QString CSingleTempPreviewWindow::GetNameToolTip() const
{
    return m_ui->nameLabel->toolTip();
}

} // namespace OrvoPlayWindow
