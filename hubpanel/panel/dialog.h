#pragma once
// The overview's form as the page uses it; the page holds the behaviour.

#include "dialogbase.h"

namespace hubpanel {

class dialog : public dialogBase
{
    Q_OBJECT

public:
    using dialogBase::dialogBase;
};

} // namespace hubpanel
