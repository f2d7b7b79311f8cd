#pragma once

// The published names of table slicers in a package: content types,
// relationship types, namespaces and extension-list entries.

#include <string_view>

#include "xlsx/part_xml.h"

namespace xlsx {

inline constexpr std::string_view kSlicerContentType = "application/vnd.ms-excel.slicer+xml";
inline constexpr std::string_view kSlicerCacheContentType = "application/vnd.ms-excel.slicerCache+xml";
inline constexpr std::string_view kSlicerRelationship =
    "http://schemas.microsoft.com/office/2007/relationships/slicer";
inline constexpr std::string_view kSlicerCacheRelationship =
    "http://schemas.microsoft.com/office/2007/relationships/slicerCache";
inline constexpr std::string_view kX15Ns = "http://schemas.microsoft.com/office/spreadsheetml/2010/11/main";
inline constexpr std::string_view kSlicerDrawingNs = "http://schemas.microsoft.com/office/drawing/2010/slicer";
inline constexpr std::string_view kTableSlicerDrawingNs =
    "http://schemas.microsoft.com/office/drawing/2012/slicer";
// Extension-list entries: the sheet's table slicers, the workbook's table
// slicer caches, and the table link inside a cache.
inline constexpr std::string_view kTableSlicerListUri = "{3A4CF648-6AED-40f4-86FF-DC5316D8AED3}";
inline constexpr std::string_view kTableSlicerCachesUri = "{46BE6895-7355-4a93-B00E-2C351335B9C9}";
inline constexpr std::string_view kTableSlicerCacheUri = "{2F2917AC-EB37-4324-AD4E-5DD8C200BD13}";

}  // namespace xlsx
