/*
 * Holds one patrol as an editable table with a row per point. The setters prepare the lists of
 * offered presets, speeds and stay times, and appendPoint copies them into the cells of each new
 * row, so they must be set before rows are added; existing rows keep the lists they were given.
 * loadCruisePath fills the table from a patrol and getCruisePath turns the rows back into one. The
 * free functions at the end remove and reorder points for a caller that holds the model.
 */
#include "src/Calvia/FW/ptz/PatrolTableEditModel.h"

#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/StandardItem.h"
#include "platform/Pellox/PTZAbility.h"
#include "src/Calvia/FW/ptz/PTZInfoConfig.h"

namespace OrvoPlayWindow {

namespace {

constexpr int kPresetColumn = 0;
constexpr int kSpeedColumn = 1;
constexpr int kStayColumn = 2;
// Header data: the width the toolkit's view gives a section.
constexpr int kHeaderWidthRole = 388;

// Offered when the ability gives no range.
constexpr int kDefaultStayLow = 15;
constexpr int kDefaultStayHigh = 30;
constexpr int kDefaultSpeedLow = 1;
constexpr int kDefaultSpeedHigh = 40;
// A new point's speed and stay time.
const char* const kNewPointSpeed = "30";
const char* const kNewPointStay = "15";

// Both ends are included, so 15 to 30 gives 16 entries; a low end above the high one gives an
// empty list.
QStringList numbers(int low, int high)
{
    QStringList list;
    for (int value = low; value <= high; ++value)
        list << QString::number(value);
    return list;
}

// Pairs the visible label with the preset number under a separate role, so the number never has to
// be parsed back out of the text.
Glimmet::CMultiPairData presetChoice(const QString& label, int presetNo)
{
    Glimmet::CMultiPairData choice;
    choice.InsertPairData(static_cast<int>(Qt::DisplayRole), label);
    choice.InsertPairData(static_cast<int>(Glimmet::ChoiceValueRole), presetNo);
    return choice;
}

// The new item has no owner until it is put into a row of the model, which then deletes it.
Glimmet::CStandardItem* editableItem(const QString& text)
{
    auto* item = new Glimmet::CStandardItem(text);
    item->setEditable(true);
    item->SetEnabled(true);
    return item;
}

} // namespace

CPatrolTableEditModel::CPatrolTableEditModel(QObject* parent) : Glimmet::CStandardItemModel(parent)
{
    qRegisterMetaType<QList<Glimmet::CMultiPairData>>("QList<Glimmet::CMultiPairData>");
    struct Header {
        const char* key;
        int width;
    };
    // QT_TR_NOOP only marks the texts for translation; the tr call in the loop looks them up when
    // the model is built.
    const Header headers[] = { { QT_TR_NOOP("Preset"), 90 }, { QT_TR_NOOP("Speed"), 60 }, { QT_TR_NOOP("StayTime"), 80 } };
    setColumnCount(3);
    for (int column = 0; column < 3; ++column) {
        setHeaderData(column, Qt::Horizontal, tr(headers[column].key), Qt::DisplayRole);
        setHeaderData(column, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
        setHeaderData(column, Qt::Horizontal, headers[column].width, kHeaderWidthRole);
    }
}

void CPatrolTableEditModel::setPresets(const std::vector<PresetStruct>& presets)
{
    m_listPresetChoices.clear();
    for (const PresetStruct& preset : presets) {
        // An unnamed preset is labelled by its number, for example "Preset 7".
        const QString label = !preset.strName.empty()
            ? QString::fromStdString(preset.strName)
            : tr("Preset") + QLatin1Char(' ') + QString::number(preset.iPresetNo);
        m_listPresetChoices.append(presetChoice(label, preset.iPresetNo));
    }
}

void CPatrolTableEditModel::setStayTimeRange(const Pellox::Patrol& ability)
{
    if (ability.stayTimeRange.bExist) {
        // A stay of 0 is not offered: the dome would not stop at the point.
        const int low = ability.stayTimeRange.value.min == 0 ? 1 : ability.stayTimeRange.value.min;
        // A range of 0 to 3 therefore offers 1, 2 and 3.
        m_listStayTimes = numbers(low, ability.stayTimeRange.value.max);
    } else {
        m_listStayTimes = numbers(kDefaultStayLow, kDefaultStayHigh);
    }
}

void CPatrolTableEditModel::setSpeedRange(const Pellox::Patrol& ability)
{
    m_listSpeeds = ability.speedRange.bExist ? numbers(ability.speedRange.value.min, ability.speedRange.value.max)
                                             : numbers(kDefaultSpeedLow, kDefaultSpeedHigh);
}

void CPatrolTableEditModel::appendPoint(const Glimmet::CMultiPairData& choice,
    const QList<Glimmet::CMultiPairData>& choices, const QString& speed, const QString& stayTime)
{
    auto* preset = editableItem(choice.GetPairData(static_cast<int>(Qt::DisplayRole)).toString());
    // The number sits beside the shown name, so two presets with the same name remain distinct
    // when the path is read back.
    preset->setData(choice.GetPairData(static_cast<int>(Glimmet::ChoiceValueRole)), Glimmet::ChoiceValueRole);
    preset->setData(QVariant::fromValue(choices), Glimmet::ChoiceListRole);
    auto* speedItem = editableItem(speed);
    speedItem->setData(m_listSpeeds, Glimmet::ChoiceListRole);
    auto* stayItem = editableItem(stayTime);
    stayItem->setData(m_listStayTimes, Glimmet::ChoiceListRole);
    appendRow({ preset, speedItem, stayItem });
}

void CPatrolTableEditModel::addPoint()
{
    // Without presets there is nothing a new point could go to, so no row is added.
    if (m_listPresetChoices.isEmpty())
        return;
    appendPoint(m_listPresetChoices.first(), m_listPresetChoices, QLatin1String(kNewPointSpeed),
        QLatin1String(kNewPointStay));
}

void CPatrolTableEditModel::loadCruisePath(const CruisePathStruct& path)
{
    clearRows();
    // Kept because the rows do not hold the patrol number; getCruisePath puts it back into the
    // path.
    m_iPatrolNo = path.iCruiseNo;
    for (const PatrolPoint& point : path.vecPoints) {
        Glimmet::CMultiPairData choice;
        // A copy for each row, so that a choice appended for one point's unlisted preset does not
        // show up in the other rows or in the shared list.
        QList<Glimmet::CMultiPairData> choices = m_listPresetChoices;
        if (!findPresetChoice(choice, point.iPresetNo)) {
            // Special presets and preset 0 are never offered, yet the point
            // is the device's: it keeps its preset, offered beside the
            // others so that an edit of the cell can return to it.
            choice = presetChoice(tr("Preset") + QLatin1Char(' ') + QString::number(point.iPresetNo), point.iPresetNo);
            choices.append(choice);
        }
        appendPoint(choice, choices, QString::number(point.iSpeed), QString::number(point.iStayTime));
    }
}

void CPatrolTableEditModel::getCruisePath(CruisePathStruct& path) const
{
    // Resets the caller's path first, so points it held before do not mix with those of the table.
    path = CruisePathStruct();
    path.iCruiseNo = m_iPatrolNo;
    for (int row = 0; row < rowCount(); ++row) {
        PatrolPoint point;
        point.strName.clear();
        // The preset is taken from the value role, not from the label. Speed and stay time have no
        // such number and are parsed from the cell's text.
        point.iPresetNo = static_cast<int>(index(row, kPresetColumn).data(Glimmet::ChoiceValueRole).toUInt());
        point.fReserved1 = 0.0f;
        point.fReserved2 = 0.0f;
        point.iReserved1 = 0;
        point.iReserved2 = -1;
        // A text that is not a number reads as 0.
        point.iStayTime = static_cast<int>(index(row, kStayColumn).data(Qt::DisplayRole).toString().toUInt());
        point.iSpeed = static_cast<int>(index(row, kSpeedColumn).data(Qt::DisplayRole).toString().toUInt());
        path.vecPoints.push_back(point);
    }
}

// Leaves result unchanged when no offered preset has the number; loadCruisePath then builds a
// choice of its own.
bool CPatrolTableEditModel::findPresetChoice(Glimmet::CMultiPairData& result, int presetNo) const
{
    for (const Glimmet::CMultiPairData& choice : m_listPresetChoices) {
        if (choice.GetPairData(static_cast<int>(Glimmet::ChoiceValueRole)).toUInt() == static_cast<uint>(presetNo)) {
            result = choice;
            return true;
        }
    }
    return false;
}

void removePatrolPoint(CPatrolTableEditModel* model, int row)
{
    if (model)
        model->removeRow(row);
}

namespace {

QModelIndex movePatrolPoint(CPatrolTableEditModel* model, const QModelIndex& index, int step)
{
    if (!model || !index.isValid())
        return QModelIndex();
    // Stepping past either end gives an invalid index, and the row then goes back where it was:
    // moving row 0 up returns row 0.
    QModelIndex target = model->index(index.row() + step, index.column());
    if (!target.isValid())
        target = index;
    const int targetRow = target.row();
    // takeRow hands the items over without deleting them, and insertRow gives them back to the
    // model. The target row was fixed before the removal and needs no correction: with three rows,
    // moving row 1 down takes it out, leaves two, and inserts at 2, the end.
    const QList<QStandardItem*> items = model->takeRow(index.row());
    model->insertRow(targetRow, items);
    // A fresh index at the new position, in the same column, lets the caller keep the moved point
    // selected; the one passed in still names the old row.
    return model->index(targetRow, index.column());
}

} // namespace

QModelIndex movePatrolPointUp(CPatrolTableEditModel* model, const QModelIndex& index)
{
    return movePatrolPoint(model, index, -1);
}

QModelIndex movePatrolPointDown(CPatrolTableEditModel* model, const QModelIndex& index)
{
    return movePatrolPoint(model, index, +1);
}

} // namespace OrvoPlayWindow
