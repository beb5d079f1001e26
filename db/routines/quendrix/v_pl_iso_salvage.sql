-- after: 1231_owner_ids_only_where_shown
CREATE OR REPLACE VIEW v_pl_iso_salvage WITH (security_invoker = true) AS
SELECT id, pool_id, sale_date, msgkey, vyr, vma, vmo, vst, vin, eng, chas, tran, mile, vms, ems, tms, pos, dos, acv, rec,
       app, col, buyl, buyf, buym, buyb, badd, bcty, bst, bzip, naml, namf, namm, namb, nadd AS "add", ncty AS cty,
       nst AS st, nzip AS zip, dob, ssn, dl, phn, inscode, clmnr, misc, echo, salcode, vehdisp, vehexp, dismloc, dismlic,
       disstk, titjur, titnum
FROM vw_pl_salvage_record;
ALTER VIEW quendrix.v_pl_iso_salvage SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_iso_salvage FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_iso_salvage TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_iso_salvage TO zelto_user;
