// The template engine's road: reads docxtemplater.pptx, queries bench.sqlite once per slide (as a
// refresh does) and writes the filled deck with docxtemplater's text placeholders and table
// row loops. Usage: node fill.js FOLDER SLIDES OUT.pptx
"use strict";
const fs = require("fs");
const path = require("path");
const PizZip = require("pizzip");
const Docxtemplater = require("docxtemplater");
const initSqlJs = require("sql.js");

async function main() {
  const [folder, slidesText, out] = process.argv.slice(2);
  const slides = Number(slidesText);
  const SQL = await initSqlJs();
  const db = new SQL.Database(fs.readFileSync(path.join(folder, "bench.sqlite")));
  const data = {};
  const stmt = db.prepare("SELECT Label, Qty, Price FROM t WHERE slide = ? ORDER BY row");
  for (let s = 1; s <= slides; s++) {
    stmt.bind([s]);
    const rows = [];
    while (stmt.step()) rows.push(stmt.getAsObject());
    stmt.reset();
    data["s" + s] = rows;
    for (let k = 1; k <= 10; k++) data["s" + s + "_" + k] = rows[k - 1].Label;
  }
  stmt.free();
  db.close();
  const zip = new PizZip(fs.readFileSync(path.join(folder, "docxtemplater.pptx")));
  const doc = new Docxtemplater(zip, { paragraphLoop: true, linebreaks: true });
  doc.render(data);
  fs.writeFileSync(out, doc.getZip().generate({ type: "nodebuffer", compression: "DEFLATE" }));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
