/*
 * Keeps the element pointer and counts of the base in step with the std::vector that owns the
 * elements. The copies, moves and reshape each finish by calling adopt, since a pointer into the
 * earlier array is no longer the right one.
 */
#pragma once
// The members of MatrixDynamic, for the translation units that instantiate it explicitly for an
// element type of their own.

#include "linalg/MatrixRoutines.h"

#include <stdexcept>
#include <utility>

namespace Zenfa {

template <typename T> MatrixDynamic<T>::MatrixDynamic(std::int32_t rows, std::int32_t columns)
{
    reshape(rows, columns);
}

template <typename T>
MatrixDynamic<T>::MatrixDynamic(const MatrixDynamic& other)
    : MatrixBase<T>(other), m_elements(other.m_elements)
{
    // The base's copy has just taken over other's pointer; without this call both matrices would
    // write to one array.
    adopt();
}

template <typename T>
MatrixDynamic<T>::MatrixDynamic(MatrixDynamic&& other) noexcept
    : MatrixBase<T>(other), m_elements(std::move(other.m_elements))
{
    adopt();
    other.m_rows = other.m_columns = 0;
    other.adopt();
}

template <typename T> MatrixDynamic<T>& MatrixDynamic<T>::operator=(const MatrixDynamic& other)
{
    if (this != &other) {
        m_elements = other.m_elements;
        this->m_rows = other.m_rows;
        this->m_columns = other.m_columns;
        adopt();
    }
    return *this;
}

template <typename T> MatrixDynamic<T>& MatrixDynamic<T>::operator=(MatrixDynamic&& other) noexcept
{
    if (this != &other) {
        m_elements = std::move(other.m_elements);
        this->m_rows = other.m_rows;
        this->m_columns = other.m_columns;
        adopt();
        // A vector that was moved from by assignment has unspecified contents, so it is emptied
        // before adopt looks at it.
        other.m_elements.clear();
        other.m_rows = other.m_columns = 0;
        other.adopt();
    }
    return *this;
}

template <typename T> void MatrixDynamic<T>::reshape(std::int32_t rows, std::int32_t columns)
{
    if (rows < 0 || columns < 0)
        throw std::length_error("matrix size");
    // Resizing comes before the counts change, so a failed allocation leaves the matrix as it was.
    m_elements.resize(std::size_t(rows) * std::size_t(columns));
    this->m_rows = rows;
    this->m_columns = columns;
    adopt();
}

// The base's element pointer must follow every replacement of the array.
template <typename T> void MatrixDynamic<T>::adopt()
{
    this->m_data = m_elements.empty() ? nullptr : m_elements.data();
}

} // namespace Zenfa
