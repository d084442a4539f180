#pragma once

#include <QtGlobal>

class PZOriginSelectionView;

// Told of every click on an anchor picker; the picker's own anchor is then left to it.
class PZOriginSelectionViewDelegate
{
public:
    virtual ~PZOriginSelectionViewDelegate() = default;
    virtual void originSelectionViewDidSelectAnchor(PZOriginSelectionView *view, quint64 anchor)
        = 0;
};
