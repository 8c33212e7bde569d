// What a chart's groups and series hold, as every part of its paint reads it: which kinds
// plot on axes, stacked values, categories as shown.
#pragma once

#include "platform/render/ChartPart.h"
#include "platform/render/AxisScale.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace korrin::render::chart {

bool isCartesian(ChartKind k);

bool isXY(ChartKind k);

// Series drawn as lines (a 3-D line is a ribbon, keyed as a filled square).
bool linesOf(const ChartGroup& g);

// The stacked value of point i of series j (its top), and its base.
std::pair<double, double> stackedAt(const ChartGroup& g, std::size_t j, std::size_t i);

std::size_t pointsOf(const ChartGroup& g);

// The series with the most categories (the first of those), whose categories the axis shows.
const ChartSeries* longestSeries(const ChartGroup& g);

// A category as its axis shows it: a number (a date among them) under the axis's own format,
// or its cache's where the axis follows its source.
QString categoryText(const ChartPart& part, const ChartGroup& g, const ChartSeries& s, std::size_t i);

// A number among the categories under their format; empty where that is General.
QString categoryNumber(const ChartPart& part, const ChartGroup& g, const ChartSeries& s, double v);

QStringList categoriesOf(const ChartPart& part, const ChartGroup& g);

bool threeDCartesian(const ChartPart& part);

bool drawsTrendlines(const ChartGroup& g);

// Groups share the depth: each its rows behind the one before, a row per series where
// they stand one behind another, else one.
bool rowPerSeries(const ChartGroup& g);

int rowsOf(const ChartGroup& g);

int firstRow(const ChartPart& part, const ChartGroup& g);

// A blank point shows no label, whatever its series asks; a point past the values (a slice
// standing for several) has its own.
bool labelled(const ChartSeries& s, std::size_t i);

QString valueText(const ChartSeries& s, std::size_t i, double v);

// How much of a pie a value takes: a value below zero as much as its size, as presentation
// programs draw it; a blank none.
double sliceOf(double v);

// The band of a surface `v` falls in: a step of the value axis, 0 to `most`.
int bandOf(double v, const AxisScale& sc, int most);

}  // namespace korrin::render::chart
