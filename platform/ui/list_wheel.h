#pragma once

class QComboBox;

// A drop-down list changes only when the user works in it (went into it by Tab, a click or its
// Alt key, or pressed a key in it): a mouse wheel turned while the pointer merely passes over
// it leaves its choice as it is and scrolls the window under it instead, as a technician
// scrolling a long dialog down to OK expects. That holds for the list a window puts the focus
// on when it opens, too. Nor does the wheel give the list the focus.
void keep_list_under_passing_wheel(QComboBox* list);
