/*
 * Works on its own copy of the chart model's rule map, while colours move in and out of the
 * model's pool at once. A toggled box reaches toggleCurve through the row and column in its object
 * name; a deletion reaches onDelectTempCurve through the row's display text. Both flip an item's
 * drawn flag, move one colour and change the count by one. refreshSelectedList then rebuilds the
 * chosen list and the result vectors from the flags, and loadRuleTable rebuilds the boxes when the
 * camera changes or a curve is deleted.
 */
#include "src/Calvia/FW/temperature/data/RulerTempCurveCfgDlg.h"

#include <QtCore/QDebug>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtSvg/QSvgRenderer>

#include "platform/Glimmet/CheckBox.h"
#include "platform/Glimmet/File.h"
#include "src/Calvia/FW/temperature/data/ui_RulerTempCurveCfgDlg.h"

// Lets a camera pair travel in a QVariant as the selector's item data. The macro specialises a Qt
// template, so it has to stand at global scope and ahead of the first fromValue or canConvert.
Q_DECLARE_METATYPE(clientframework::CameraPair)

namespace clientframework {

namespace {

// Shared out equally among the visible columns by loadRuleTable.
constexpr int kTableWidth = 570;
// The highest item type with a column of its own: 3, a measuring point.
constexpr int kPointType = 3;

QString utf8(const std::string& s)
{
    // The explicit length keeps the text whole even if it holds a zero byte.
    return QString::fromUtf8(s.c_str(), static_cast<int>(s.size()));
}

// The entry of a rule's item list that holds the item type; -1 for none.
int indexOfType(const QVector<publicchartwork::CurveItemState>& items, int itemType)
{
    // The first match wins. addCheckCell likewise builds one box from the first entry of a
    // repeated type, so a box and its toggle mean the same item.
    for (int i = 0; i < items.size(); ++i)
        if (items[i].itemType == itemType)
            return i;
    return -1;
}

} // namespace

// ---- The chosen-curve list ------------------------------------------------------

bool RulerTempCurveModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole)
        return QStringListModel::setData(index, value, role);
    if (!index.isValid())
        return false;
    // Read before the removal, after which the index no longer stands for this row. The value is
    // ignored: any write in the check role deletes.
    const QString text = data(index, Qt::DisplayRole).toString();
    removeRow(index.row());
    emit signalDelectTempCurve(text);
    return true;
}

QRect RulerTempCurveDelegate::deleteRect(const QRect& item)
{
    // QRect's right() and bottom() lie one pixel inside the true edge, hence the + 1. For an item
    // at (0, 0) of 570 x 34 the square starts at x = 569 + 1 - 30 = 540 and y = 33 + 1 - 15 = 19.
    return QRect(item.right() + 1 - 30, item.bottom() + 1 - 15, 30, 30);
}

void RulerTempCurveDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    painter->save();
    painter->setPen(QColor(255, 255, 250, 220));
    QFont font(QStringLiteral("MicrosoftYaHei"));
    font.setPointSize(9);
    painter->setFont(font);
    const QRect& r = option.rect;
    painter->drawText(QRect(r.left(), r.bottom() + 1 - 15, 540, 28), Qt::AlignLeft | Qt::AlignTop, text);
    QSvgRenderer icon(QStringLiteral(":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/Delete.svg"));
    // Drawn from the same corner as deleteRect's square, though smaller (20 against 30). The two
    // must move together, or clicks miss the picture.
    if (icon.isValid())
        icon.render(painter, QRectF(r.right() + 1 - 30, r.bottom() + 1 - 15, 20, 20));
    painter->restore();
}

bool RulerTempCurveDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!index.isValid() || event->type() != QEvent::MouseButtonPress)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !deleteRect(option.rect).contains(mouse->pos()))
        return false;
    // The model reacts to the role, not to the 2. The row is gone when this returns, so the index
    // must not be used afterwards.
    model->setData(index, 2, Qt::CheckStateRole);
    return true;
}

// ---- The dialog -------------------------------------------------------------------

RulerTempCurveCfgDlg::RulerTempCurveCfgDlg(publicchartwork::SourceDataModel* chartModel, QWidget* parent)
    : Glimmet::CBaseDialogWithBottom(parent)
    , m_ui(std::make_unique<Ui::RulerTempCurveCfgDlg>())
    , m_pChartModel(chartModel)
{
    // The camera selector's item data; the type also goes by this name.
    qRegisterMetaType<CameraPair>("myType");
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("RulerTempCurveCfgDlg"));
    m_ui->setupUi(GetSetUpUiWidget());
    setWindowTitle(tr("RulerTempCurveCfgDlg"));
    SetCloseBtnVisible(true);
    SetTitle(tr("TemperatureProfileCouzbXimjf"));
    setFixedSize(632, 591);
    m_ui->tempSelectedNumLab->setText(tr("SelectedName") + QStringLiteral("(0/0)"));

    QTableWidget* table = m_ui->temperatureSelectionWidget;
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setHighlightSections(false);
    table->verticalHeader()->hide();
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QString style = Glimmet::CFile::ReadAll(
        QStringLiteral(":/ClientFramework/Qss/Qss/TempSearchWidget/RuleSelectWidget.qss"));
    for (QWidget* w : std::initializer_list<QWidget*> { table, m_ui->listView, table->horizontalScrollBar(),
             table->verticalScrollBar() })
        w->setStyleSheet(style);

    // Without a chart model there is no list model and no connection, and the label keeps its
    // (0/0). chosenTexts, refreshSelectedList and done allow for the null pointers.
    if (!chartModel)
        return;
    m_poolAtOpen = std::make_unique<publicchartwork::SeriesColorPool>(*chartModel->colorPool);
    // A copy, so toggles leave the model's own map alone and a rejected run has only the pool to
    // put back.
    m_ruleMap = chartModel->getTempFeatureRuleMap();
    m_iChosen = chartModel->drawnCurveCount;
    m_curveItems.clear();
    m_pListModel = new RulerTempCurveModel(this);
    m_ui->listView->setModel(m_pListModel);
    m_ui->listView->setItemDelegate(new RulerTempCurveDelegate(this));
    m_ui->listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    refreshSelectedList();
    fillCameraSelector();
    loadRuleTable();
    // Connected after the first fill, so that building the selector and the table does not trigger
    // another load.
    connect(m_ui->CameraComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &RulerTempCurveCfgDlg::OnCameraChanged);
    connect(m_pListModel, &RulerTempCurveModel::signalDelectTempCurve, this, &RulerTempCurveCfgDlg::onDelectTempCurve);
}

RulerTempCurveCfgDlg::~RulerTempCurveCfgDlg() = default;

void RulerTempCurveCfgDlg::done(int result)
{
    // A cancelled choice gives back what its toggles took from the pool and
    // takes back what they released.
    if (result != QDialog::Accepted && m_pChartModel && m_poolAtOpen)
        *m_pChartModel->colorPool = *m_poolAtOpen;
    Glimmet::CBaseDialogWithBottom::done(result);
}

void RulerTempCurveCfgDlg::fillCameraSelector()
{
    if (m_ruleMap.empty())
        return;
    m_currentCamera = m_ruleMap.begin()->first;
    // The first entry added to an empty combo box becomes current and would emit
    // currentIndexChanged.
    const QSignalBlocker block(m_ui->CameraComboBox);
    for (const auto& camera : m_ruleMap) {
        const std::string& name = m_pChartModel->getSeriesName(camera.first).second;
        if (!name.empty())
            m_ui->CameraComboBox->addItem(utf8(name), QVariant::fromValue(camera.first));
    }
}

void RulerTempCurveCfgDlg::OnCameraChanged()
{
    const QVariant data = m_ui->CameraComboBox->currentData();
    // With no current entry the data is an invalid QVariant and a default pair is used; a key the
    // map lacks leaves a table with just the rule column.
    m_currentCamera = data.canConvert<CameraPair>() ? data.value<CameraPair>() : CameraPair();
    loadRuleTable();
}

void RulerTempCurveCfgDlg::loadRuleTable()
{
    QTableWidget* table = m_ui->temperatureSelectionWidget;
    // Emptied first, because clearing the table discards the boxes these pointers name.
    m_checkBoxes.clear();
    table->clear();
    table->setRowCount(0);
    QStringList headers = { QStringLiteral("  ") + tr("TheRulesgGtxqdma") };
    // An item's box stands in column item type + 1 (the box handler reads
    // the type back from it), so there is a column for every type some rule
    // of the camera has, not only the first rule's: a point rule beside
    // areas would otherwise have no box to be chosen by. Types no rule has
    // keep a hidden column.
    std::vector<bool> typeShown;
    const auto camera = m_ruleMap.find(m_currentCamera);
    if (camera != m_ruleMap.end()) {
        if (camera->second.empty()) {
            qCritical().noquote() << QStringLiteral("TempFeatureRuleMap is empty!");
            return;
        }
        for (const auto& rule : camera->second)
            for (const publicchartwork::CurveItemState& item : rule.second) {
                // Types outside 0 to 3 get no column, and the check also keeps the index into
                // typeShown valid.
                if (item.itemType < 0 || item.itemType > kPointType)
                    continue;
                if (typeShown.size() <= static_cast<std::size_t>(item.itemType))
                    typeShown.resize(item.itemType + 1, false);
                typeShown[item.itemType] = true;
            }
        for (std::size_t type = 0; type < typeShown.size(); ++type)
            headers.append(typeShown[type] ? publicchartwork::SourceDataModel::getTempTypeName(static_cast<int>(type))
                                           : QString());
    }
    // If the rules have item types 0 and 3, typeShown is {true, false, false, true}: n is 5, shown
    // is 3, columns 2 and 3 are hidden and the others are 570 / 3 = 190 wide.
    const int n = headers.size();
    int shown = 1;
    for (bool on : typeShown)
        shown += on ? 1 : 0;
    table->setColumnCount(n);
    table->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < n; ++c) {
        const bool hidden = c > 0 && !typeShown[c - 1];
        // Called for visible columns too, since a column hidden for the previous camera may still
        // be hidden.
        table->setColumnHidden(c, hidden);
        table->setColumnWidth(c, kTableWidth / shown);
    }
    if (QTableWidgetItem* first = table->horizontalHeaderItem(0))
        first->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (camera != m_ruleMap.end()) {
        int row = 0;
        // Rows follow the map's iteration order, and toggleCurve finds the rule again by stepping
        // that many entries from the start. Sorting or filtering the table alone would make boxes
        // act on other rules.
        for (const auto& rule : camera->second) {
            table->insertRow(row);
            auto* cell = new QTableWidgetItem(QStringLiteral("  ") + utf8(rule.first));
            cell->setForeground(Qt::white);
            table->setItem(row, 0, cell);
            table->setRowHeight(row, 34);
            for (const publicchartwork::CurveItemState& item : rule.second)
                if (item.itemType + 1 > 0 && item.itemType + 1 < n)
                    addCheckCell(row, item.itemType + 1, item.drawn, item.available);
            ++row;
        }
    }
    // Fresh boxes start enabled, so only the full case needs handling.
    if (m_iChosen >= kMaxCurves)
        setCheckBoxesEnabled(false);
    updateSelectedLabel();
}

void RulerTempCurveCfgDlg::addCheckCell(int row, int column, bool checked, bool withBox)
{
    QTableWidget* table = m_ui->temperatureSelectionWidget;
    if (table->cellWidget(row, column))
        return;
    auto* cell = new QWidget(table);
    auto* shadow = new QGraphicsDropShadowEffect(cell);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(138, 140, 142, 255));
    shadow->setBlurRadius(0);
    cell->setGraphicsEffect(shadow);
    // An unavailable item gets an empty cell. If it is drawn it still appears in the chosen list
    // and can be deleted there.
    if (withBox) {
        auto* layout = new QHBoxLayout(cell);
        layout->setSpacing(0);
        layout->setContentsMargins(1, 1, 1, 1);
        auto* box = new Glimmet::CCheckBox(cell);
        // Set before the connection, or showing an already drawn curve would call the handler
        // while the table is being built.
        box->setChecked(checked);
        // onCheckBoxChanged splits this name at the underscores and accepts exactly four parts, so
        // the table's own name must contain none. temperatureSelectionWidget_2_1_Item means row 2,
        // column 1 and therefore item type 0.
        box->setObjectName(QStringLiteral("%1_%2_%3_Item").arg(table->objectName()).arg(row).arg(column));
        layout->addWidget(box, 0, Qt::AlignHCenter | Qt::AlignVCenter);
        m_checkBoxes.push_back(box);
        connect(box, &QCheckBox::stateChanged, this, &RulerTempCurveCfgDlg::onCheckBoxChanged);
    }
    table->setCellWidget(row, column, cell);
}

void RulerTempCurveCfgDlg::onCheckBoxChanged(int)
{
    // Null unless a signal is being delivered, so a direct call does nothing.
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box)
        return;
    const QStringList parts = box->objectName().split(QLatin1Char('_'));
    if (parts.size() != 4)
        return;
    bool rowOk = false;
    bool columnOk = false;
    const int row = parts[1].toInt(&rowOk);
    const int column = parts[2].toInt(&columnOk);
    if (!rowOk || !columnOk)
        return;
    // The box sits in column item type + 1.
    toggleCurve(row, column - 1, box->isChecked());
    // Only the list is rebuilt. Reloading the table here would discard the box whose signal is
    // still being handled.
    refreshSelectedList();
}

void RulerTempCurveCfgDlg::toggleCurve(int row, int itemType, bool checked)
{
    const auto camera = m_ruleMap.find(m_currentCamera);
    if (camera == m_ruleMap.end() || row < 0 || row >= static_cast<int>(camera->second.size()))
        return;
    auto rule = std::next(camera->second.begin(), row);
    // Found by its type: a rule's items need not be in type order.
    const int at = indexOfType(rule->second, itemType);
    if (at >= 0) {
        publicchartwork::CurveItemState& item = rule->second[at];
        // Acting only on a real change keeps the colours held and m_iChosen in step, even if the
        // same state is reported twice.
        if (checked && !item.drawn) {
            item.color = m_pChartModel->colorPool->takeColor();
            item.drawn = true;
            ++m_iChosen;
        } else if (!checked && item.drawn) {
            // Handed back while the item still holds it; the next line wipes the value.
            m_pChartModel->colorPool->releaseColor(item.color);
            item.color = 0;
            item.drawn = false;
            --m_iChosen;
        }
    }
    // At the sixth curve 6 < 6 is false and the unticked boxes lock; unticking one gives 5 < 6 and
    // frees them. The limit rests on this locking, as the code above takes a colour without
    // testing the count.
    setCheckBoxesEnabled(m_iChosen < kMaxCurves);
    updateSelectedLabel();
}

void RulerTempCurveCfgDlg::setCheckBoxesEnabled(bool enabled)
{
    // Ticked boxes stay usable at the limit, otherwise no curve could be unticked to make room.
    for (QCheckBox* box : m_checkBoxes)
        box->setEnabled(enabled || box->isChecked());
}

void RulerTempCurveCfgDlg::refreshSelectedList()
{
    if (m_ruleMap.empty() || !m_pChartModel)
        return;
    QStringList rows;
    m_curveItems.clear();
    for (const auto& camera : m_ruleMap) {
        const std::pair<std::string, std::string> names = m_pChartModel->getSeriesName(camera.first);
        if (names.second.empty())
            continue;
        // Creates an entry for each named camera, so the results can hold empty vectors for
        // cameras without a drawn curve.
        std::vector<TempCurveItem>& items = m_curveItems[camera.first];
        for (const auto& rule : camera.second)
            for (const publicchartwork::CurveItemState& item : rule.second) {
                if (!item.drawn)
                    continue;
                const QString text = utf8(names.second) + utf8(rule.first)
                    + publicchartwork::SourceDataModel::getTempTypeName(item);
                rows.append(text);
                // The joined text cannot be taken apart again, so the key keeps device, channel,
                // type and rule name. Entries of curves no longer drawn remain, which is why
                // onDelectTempCurve tests the drawn flag.
                m_displayToKey[text] = utf8(publicchartwork::SourceDataModel::curveKey(
                    camera.first.first, camera.first.second, item.itemType, rule.first));
                items.push_back({ names.first, names.second, rule.first, item.itemType, item.color });
            }
    }
    m_pListModel->setStringList(rows);
}

void RulerTempCurveCfgDlg::onDelectTempCurve(QString qstrTempCurveInfo)
{
    const auto found = m_displayToKey.find(qstrTempCurveInfo);
    if (found == m_displayToKey.end())
        return;
    std::string device;
    std::string ruleName;
    int channel = 0;
    int type = 0;
    if (!publicchartwork::SourceDataModel::splitCurveKey(found->second.toStdString(), device, channel, type, ruleName))
        return;
    // Looked up from the key, not from m_currentCamera: the list shows the curves of all named
    // cameras, whichever one is selected.
    const auto camera = m_ruleMap.find({ device, channel });
    if (camera == m_ruleMap.end())
        return;
    const auto rule = camera->second.find(ruleName);
    if (rule == camera->second.end())
        return;
    const int at = indexOfType(rule->second, type);
    if (at >= 0 && rule->second[at].drawn) {
        publicchartwork::CurveItemState& item = rule->second[at];
        m_pChartModel->colorPool->releaseColor(item.color);
        item.color = 0;
        item.drawn = false;
        --m_iChosen;
    }
    refreshSelectedList();
    // New boxes show the deleted curve unticked without a stateChanged signal, and unlock again if
    // the limit had been reached.
    loadRuleTable();
    // Needed when the selected camera has no rules, since loadRuleTable then returns before its
    // own label update.
    updateSelectedLabel();
}

void RulerTempCurveCfgDlg::updateSelectedLabel()
{
    m_ui->tempSelectedNumLab->setText(
        tr("SelectedName") + QStringLiteral(" ( %1/%2 )").arg(m_iChosen).arg(kMaxCurves));
}

QCheckBox* RulerTempCurveCfgDlg::checkBoxAt(int row, int column) const
{
    // Has to match the pattern in addCheckCell. An item without a box gives null.
    const QString name = QStringLiteral("temperatureSelectionWidget_%1_%2_Item").arg(row).arg(column);
    for (QCheckBox* box : m_checkBoxes)
        if (box->objectName() == name)
            return box;
    return nullptr;
}

QStringList RulerTempCurveCfgDlg::chosenTexts() const
{
    return m_pListModel ? m_pListModel->stringList() : QStringList();
}

QString RulerTempCurveCfgDlg::selectedLabelText() const
{
    return m_ui->tempSelectedNumLab->text();
}

} // namespace clientframework
