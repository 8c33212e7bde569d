// The template engines' road: queries bench.sqlite once per slide (as the deck's connections
// do), renders the engine's own template and writes the filled deck.
// Usage: node fill.js docxtemplater|carbone FOLDER SLIDES BOXES OUT.pptx
"use strict";
const fs = require("fs");
const path = require("path");
const initSqlJs = require("sql.js");

async function read(folder, slides, boxes) {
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
    for (let k = 1; k <= boxes; k++) data["s" + s + "_" + k] = rows[k - 1].Label;
  }
  stmt.free();
  db.close();
  return data;
}

function docxtemplater(folder, data, out) {
  const PizZip = require("pizzip");
  const Docxtemplater = require("docxtemplater");
  const zip = new PizZip(fs.readFileSync(path.join(folder, "docxtemplater.pptx")));
  const doc = new Docxtemplater(zip, { paragraphLoop: true, linebreaks: true });
  doc.render(data);
  fs.writeFileSync(out, doc.getZip().generate({ type: "nodebuffer", compression: "DEFLATE" }));
}

function carbone(folder, data, out) {
  const carbone = require("carbone");
  return new Promise((resolve, reject) => {
    carbone.render(path.join(folder, "carbone.pptx"), data, {}, (err, result) => {
      if (err) return reject(err);
      fs.writeFileSync(out, result);
      resolve();
    });
  });
}

async function main() {
  const [engine, folder, slides, boxes, out] = process.argv.slice(2);
  const data = await read(folder, Number(slides), Number(boxes));
  if (engine === "docxtemplater") docxtemplater(folder, data, out);
  else if (engine === "carbone") await carbone(folder, data, out);
  else throw new Error("unknown engine " + engine);
}

main().then(
  () => process.exit(0),
  (e) => {
    console.error(e);
    process.exit(1);
  });
