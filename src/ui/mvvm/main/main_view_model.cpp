/*
 * Announces a page change only for a valid, different index.
 */
#include "mvvm/main/main_view_model.h"

void MainViewModel::changeIndex(int index)
{
    if (index < 0 || index >= kPageCount || index == m_currentIndex)
        return;
    m_currentIndex = index;
    update({kViewId});
}
