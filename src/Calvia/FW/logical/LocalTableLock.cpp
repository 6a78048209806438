#include "src/Calvia/FW/logical/LocalTableLock.h"

namespace clientframework {
namespace {

thread_local int t_openTransactions = 0; // explicit begins of this thread not yet committed

} // namespace

std::recursive_mutex& CLocalTableLock::mutex()
{
    static std::recursive_mutex m; // guards the transactions of the one-row local tables
    return m;
}

void CLocalTableLock::lockForTransaction()
{
    mutex().lock();
    ++t_openTransactions;
}

void CLocalTableLock::unlockAfterTransaction()
{
    if (t_openTransactions > 0) {
        --t_openTransactions;
        mutex().unlock();
    }
}

} // namespace clientframework
